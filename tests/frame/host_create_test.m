## The frame's host creators, through the probe plug-ins of both interface
## generations (host_probe_730, host_probe_800).

%!function check_created (probe)
%!  classes = {"double", "single", "int32", "int8"};
%!  for c = 1:numel (classes)
%!    for sz = {[0 0], [0 3], [4 0], [1 1], [7 5], [300 41]}
%!      m = sz{1}(1); n = sz{1}(2);
%!      a = probe ("real", m, n, classes{c});
%!      assert (class (a), classes{c});
%!      assert (size (a), [m n]);
%!      assert (! iscomplex (a));
%!      k = (0:m*n-1)';
%!      if (strcmp (classes{c}, "int8"))
%!        k = mod (k + 128, 256) - 128;  # the probe's int8 positions wrap
%!      endif
%!      assert (a(:), cast (k, classes{c}));
%!    endfor
%!  endfor
%!  for c = {"double", "single"}
%!    for sz = {[0 0], [0 3], [1 1], [7 5], [300 41]}
%!      m = sz{1}(1); n = sz{1}(2);
%!      a = probe ("complex", m, n, c{1});
%!      assert (class (a), c{1});
%!      assert (size (a), [m n]);
%!      k = cast ((0:m*n-1)', c{1});
%!      if (m * n > 1)  # all-zero imaginary parts come back as a real array
%!        assert (iscomplex (a));
%!        assert (a(:), complex (k, -k));
%!      endif
%!    endfor
%!  endfor
%!endfunction

%!test check_created (@host_probe_730)
%!test check_created (@host_probe_800)

## Many large complex arrays in a row: a short allocation would damage the
## heap and end the process here.
%!test
%! for probe = {@host_probe_730, @host_probe_800}
%!   for r = 1:50
%!     a = probe{1} ("complex", 1000, 300, "double");
%!     b = a * 2;
%!     assert (b(end), 2 * complex (299999, -299999));
%!   endfor
%! endfor

%!test
%! assert (host_probe_800 ("scalar", 2.5), 2.5);
%! assert (class (host_probe_730 ("scalar", -1)), "double");

## Slots beyond the requested ones are never written; with none requested
## the first slot still exists (ans).
%!test
%! [a, b, c] = host_probe_800 ("scalar", 7);
%! assert ([a b c], [7 2 3]);
%! host_probe_730 ("scalar", 9);
%! assert (ans, 9);
