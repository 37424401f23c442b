## vk_log10 as the application calls it, against Octave's log10: the three
## places of the result, the column left out, both classes, and the refused
## calls, which change nothing.

%!function x = values (cls)
%!  x = [1 10 100 0.5 1e-300 1e300 2 3 7 0 -1 Inf NaN 12345.678 0.001 5]';
%!  x = cast ([x, 2 * x + 1, x / 7, x + 3], cls);
%!endfunction

## Octave's log10 of a negative value is complex; the kernel gives NaN.
%!function want = ref (x, factor)
%!  lg = real (log10 (x));
%!  lg(x < 0) = NaN;
%!  if (isa (x, "single"))
%!    want = single (factor * double (lg));
%!  else
%!    want = lg * factor;
%!  endif
%!endfunction

## A new array of x's class when an output is requested, factor 1 unless
## given; x and a passed y stay as they were, whatever y's class.
%!test
%! for cls = {"double", "single"}
%!   x = values (cls{1}); keep = x + 0;
%!   sorvel_check_ulps (vk_log10 (x), ref (x, 1), "factor 1");
%!   sorvel_check_ulps (vk_log10 (x, 20), ref (x, 20), "factor 20");
%!   sorvel_check_ulps (vk_log10 (x, int8 (-10)), ref (x, -10), "integer factor");
%!   y = single (zeros (size (x)));
%!   sorvel_check_ulps (vk_log10 (x, 20, y), ref (x, 20), "y not used");
%!   assert (y, single (zeros (size (x))));
%!   assert (isequaln (x, keep));
%! endfor

## Over x without an output and without y; into y when it is given.
%!test
%! for cls = {"double", "single"}
%!   x = values (cls{1}); want = vk_log10 (x, 20);
%!   z = x + 0;
%!   vk_log10 (z, 20);
%!   assert (isequaln (z, want), "over x");
%!   z = x + 0;
%!   vk_log10 (z);
%!   assert (isequaln (z, vk_log10 (x)), "over x, factor 1");
%!   y = cast (zeros (size (x)), cls{1}); keep = x + 0;
%!   vk_log10 (x, 20, y);
%!   assert (isequaln (y, want), "into y");
%!   assert (isequaln (x, keep));
%! endfor

## Column 2 of four left out: columns 1, 3 and 4 go to columns 1 to 3 of
## the target; a destination keeps its column 4, a new array has zeros
## there.  skipColumn is truncated toward zero; values naming no column
## leave none out.
%!test
%! x = values ("double"); want = vk_log10 (x, 10);
%! y = -ones (size (x));
%! vk_log10 (x, 10, y, 2);
%! assert (isequaln (y(:, 1:3), want(:, [1 3 4])));
%! assert (y(:, 4), -ones (rows (x), 1));
%! r = vk_log10 (x, 10, y, 2);
%! assert (isequaln (r, [want(:, [1 3 4]), zeros(rows (x), 1)]));
%! assert (isequaln (vk_log10 (x, 10, [], 2.9), r));
%! for k = {0, -0.7, 0.7, 5, -1, NaN, 1e30}
%!   assert (isequaln (vk_log10 (x, 10, [], k{1}), want), "skipColumn %g", k{1});
%! endfor
%! s = single (x); ws = vk_log10 (s, 10);
%! ys = single (-ones (size (x)));
%! vk_log10 (s, 10, ys, int32 (4));
%! assert (isequaln (ys(:, 1:3), ws(:, 1:3)));
%! assert (ys(:, 4), single (-ones (rows (x), 1)));
%! ## Room for M (N-1) elements is enough when a column is left out.
%! y3 = zeros (rows (x), 3);
%! vk_log10 (x, 10, y3, 1);
%! assert (isequaln (y3, want(:, 2:4)));

## Zero gives -Inf times factor, a negative value NaN; 1 x 1 inputs are
## computed with an output or a destination; empty x computes nothing.
%!test
%! assert (vk_log10 ([0 0], 20), [-Inf -Inf]);
%! assert (vk_log10 ([0 0], -20), [Inf Inf]);
%! assert (isnan (vk_log10 (-1)));
%! assert (vk_log10 (1000, 2), 6);
%! y = 0; vk_log10 (100, 1, y); assert (y, 2);
%! assert (vk_log10 (zeros (0, 4)), zeros (0, 4));
%! e = zeros (3, 0); vk_log10 (e); vk_log10 (e, 1, int8 ([])); vk_log10 ("");
%! ## Every column but the one left out: nothing to write for a single one.
%! vk_log10 ([1; 2], 1, [], 1);
%! assert (size (vk_log10 (ones (2, 3, 4))), [2 12]);

## Refused calls change nothing.
%!test
%! x = [1 10 100]; xs = single (x);
%! bad = {
%!   "missing_input",  {}
%!   "scalar",         {10}
%!   "scalar",         {single(10), 20}
%!   "matching_class", {x, 1, single([0 0 0])}
%!   "matching_class", {xs, 1, [0 0 0]}
%!   "type_error",     {x, 1, int32([0 0 0])}
%!   "type_error",     {x, 1, complex([0 0 0], 1)}
%!   "type_error",     {int32(x)}
%!   "type_error",     {complex(x, 1), 1, [0 0 0]}
%!   "type_error",     {x, "a"}
%!   "type_error",     {x, []}
%!   "type_error",     {x, 1, [0 0 0], "b"}
%!   "size_error",     {x, 1, [0 0]}
%!   "size_error",     {[x; x], 1, zeros(2, 1), 2}
%! };
%! sorvel_check_bad_inputs ("vk_log10", bad);
