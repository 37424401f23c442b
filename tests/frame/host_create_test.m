## The frame's host creators, through the probe plug-ins of both interface
## generations (host_probe_730, host_probe_800).

%!function check_created (probe, suffix)
%!  classes = {"double", "single", "int32", "int8"};
%!  for c = 1:numel (classes)
%!    for sz = {[0 0], [0 3], [4 0], [1 1], [7 5], [300 41]}
%!      m = sz{1}(1); n = sz{1}(2);
%!      a = probe (["real" suffix], m, n, classes{c});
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
%!      a = probe (["complex" suffix], m, n, c{1});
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

%!test check_created (@host_probe_730, "")
%!test check_created (@host_probe_800, "")
%!test check_created (@host_probe_730, "_uninit")
%!test check_created (@host_probe_800, "_uninit")

## Many large complex arrays in a row: a short allocation would damage the
## heap and end the process here.
%!test
%! for probe = {@host_probe_730, @host_probe_800}
%!   for kind = {"complex", "complex_uninit"}
%!     for r = 1:50
%!       a = probe{1} (kind{1}, 1000, 300, "double");
%!       b = a * 2;
%!       assert (b(end), 2 * complex (299999, -299999));
%!     endfor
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

## The gateways' typed input accessor: class, complexity and element count
## checked before the data address is handed out.
%!test
%! for p = {"host_probe_730", "host_probe_800"}
%!   probe = str2func (p{1});
%!   assert (probe ("check", int32 ([5 6 7]), "int32", 3), 5);
%!   assert (probe ("check", [2.5 1], "double", 0), 2.5);
%!   assert (probe ("check", zeros (0, 3), "double", 0), 0);
%!   fail ([p{1} ' ("check", [5 6 7], "int32", 3)'], "must be a full real int32 array");
%!   try
%!     probe ("check", [5 6 7], "int32", 3);
%!   catch err
%!     assert (err.identifier, [p{1} ":type_error"]);
%!   end_try_catch
%!   fail ([p{1} ' ("check", int32 ([5 6]), "int32", 3)'], "must hold at least 3");
%!   fail ([p{1} ' ("check", complex ([1 2], [3 4]), "double", 1)'], "full real double");
%!   fail ([p{1} ' ("check", sparse ([1 2]), "double", 1)'], "full real double");
%!   assert (probe ("text", "abc  "), 5);
%!   assert (probe ("text", ""), 0);
%!   fail ([p{1} ' ("text", 65)'], "char array");
%! endfor

## The frame's data address itself refuses a value that holds no data (the
## host would end the process): an error of the plug-in, and Octave lives.
%!test
%! for p = {"host_probe_730", "host_probe_800"}
%!   probe = str2func (p{1});
%!   assert (probe ("data", [1 2]), 1);
%!   assert (probe ("data", "ab"), 1);
%!   assert (probe ("data", true), 1);
%!   for v = {@sin, struct("a", 1), {1, 2}, containers.Map()}
%!     id = "";
%!     try
%!       probe ("data", v{1});
%!     catch err
%!       id = err.identifier;
%!     end_try_catch
%!     assert (id, [p{1} ":internal_error"]);
%!   endfor
%! endfor
