## vk_invlog as the application calls it, against Octave's 10.^: the three
## places of the result, both classes, the inverse of vk_log10, and the
## refused calls, which change nothing.

%!function x = values (cls)
%!  x = [20 0 -20 40 3 -7.25 60 1 0.5 -300 300 400 Inf -Inf NaN 12.5]';
%!  x = cast ([x, x / 3, 2 * x], cls);
%!endfunction

%!function want = ref (x, factor)
%!  want = cast (10 .^ (double (x) * (1 / factor)), class (x));
%!endfunction

## A new array of x's class when an output is requested: 10^(x/factor)
## within a few units in the last place, the exponent x times 1/factor.
%!test
%! for cls = {"double", "single"}
%!   x = values (cls{1}); keep = x + 0;
%!   for factor = [10 20 3 -1]
%!     sorvel_check_ulps (vk_invlog (x, factor), ref (x, factor), sprintf ("factor %g", factor));
%!   endfor
%!   y = single (zeros (size (x)));
%!   sorvel_check_ulps (vk_invlog (x, 10, y), ref (x, 10), "y not used");
%!   assert (y, single (zeros (size (x))));
%!   assert (isequaln (x, keep));
%! endfor
%! assert (abs (vk_invlog (20, 10) - 100) <= 4 * eps (100));
%! ## factor 0 makes the reciprocal infinite.
%! assert (vk_invlog ([1 -1 0], 0), [Inf 0 NaN]);

## The inverse of vk_log10 with the same factor.
%!test
%! x = [0.001 0.5 1 2 3 100 12345.678 1e100]';
%! sorvel_check_ulps (vk_invlog (vk_log10 (x, 20), 20), x, "back again", 64);
%! xs = single (x(1:7));
%! sorvel_check_ulps (vk_invlog (vk_log10 (xs, 10), 10), xs, "back again, single", 8);

## Over x with two inputs and no output; into y with a third.
%!test
%! for cls = {"double", "single"}
%!   x = values (cls{1}); want = vk_invlog (x, 20);
%!   z = x + 0;
%!   vk_invlog (z, 20);
%!   assert (isequaln (z, want), "over x");
%!   y = cast (zeros (size (x)), cls{1}); keep = x + 0;
%!   vk_invlog (x, 20, y);
%!   assert (isequaln (y, want), "into y");
%!   assert (isequaln (x, keep));
%!   y = cast (zeros (size (x)), cls{1});
%!   vk_invlog (x, 20, y, "ignored");
%!   assert (isequaln (y, want), "a fourth input is not read");
%! endfor

## 1 x 1 inputs are computed with an output or a destination; empty x
## computes nothing; M x A x B is walked as M x (A B).
%!test
%! assert (vk_invlog (2, 1), 100, 4 * eps (100));
%! y = 0; vk_invlog (1, 1, y); assert (y, 10, 4 * eps (10));
%! assert (vk_invlog (zeros (0, 2), 5), zeros (0, 2));
%! e = zeros (2, 0); vk_invlog (e, 5);
%! assert (size (vk_invlog (ones (2, 3, 4), 1)), [2 12]);

## Refused calls change nothing; too few inputs are refused first, also
## when an output is requested.
%!error <Not enough input arguments> [~] = vk_invlog ([1 2]);
%!test
%! x = [1 10 100]; xs = single (x);
%! bad = {
%!   "argin_req",      {x}
%!   "argin_req",      {}
%!   "scalar",         {10, 1}
%!   "scalar",         {single(10), 20}
%!   "matching_class", {x, 1, single([0 0 0])}
%!   "matching_class", {xs, 1, [0 0 0]}
%!   "type_error",     {x, 1, int32([0 0 0])}
%!   "type_error",     {int32(x), 1}
%!   "type_error",     {x, "a"}
%!   "type_error",     {x, {}}
%!   "size_error",     {x, 1, [0 0]}
%! };
%! sorvel_check_bad_inputs ("vk_invlog", bad);
