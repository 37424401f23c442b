## vk_sqrt as the application calls it, against Octave's sqrt: the three
## places of the result, both classes, the edges of the domain, and the
## refused calls, which change nothing.

%!function x = values (cls)
%!  x = [0 -0 1 2 0.25 1e-300 1e300 Inf -1 NaN -Inf 4 9 16 12345.678 3];
%!  x = cast ([x; 2 * x + 1; x / 7]', cls);  # columns long enough for vectors
%!endfunction

## A new array when an output is requested: double roots exact, single
## roots within a few units in the last place; x untouched.
%!test
%! for cls = {"double", "single"}
%!   x = values (cls{1}); keep = x + 0;
%!   y = vk_sqrt (x);
%!   assert (isequaln (x, keep));
%!   if (strcmp (cls{1}, "double"))
%!     assert (isequaln (y(x >= 0), sqrt (x(x >= 0))));
%!   else
%!     sorvel_check_ulps (y(x >= 0), sqrt (x(x >= 0)), "single roots", 3);
%!   endif
%!   assert (class (y), cls{1});
%!   assert (all (isnan (y(x < 0 | isnan (x)))));
%! endfor

## Over x when no output is requested; into y when y is given, whether or
## not an output is requested, with no output set.
%!test
%! for cls = {"double", "single"}
%!   x = values (cls{1}); want = vk_sqrt (x);
%!   z = x + 0;
%!   vk_sqrt (z);
%!   assert (isequaln (z, want), "over x");
%!   y = cast (zeros (size (x)), cls{1}); keep = x + 0;
%!   vk_sqrt (x, y);
%!   assert (isequaln (y, want), "into y");
%!   assert (isequaln (x, keep));
%!   y = cast (zeros (size (x)), cls{1});
%!   [~] = vk_sqrt (x, y);
%!   assert (isequaln (y, want), "into y with an output requested");
%! endfor

## y receives M*N roots from its first element on, whatever its shape;
## elements past them keep their values.
%!test
%! x = [4 9 16; 25 36 49];
%! y = -ones (3, 3);
%! vk_sqrt (x, y);
%! assert (y(:)', [2 5 3 6 4 7 -1 -1 -1]);

## Single roots near zero and infinity: subnormal inputs give zeros of their
## own sign on the full vectors; +Inf stays +Inf everywhere.
%!test
%! tiny = realmin ("single") / 4;
%! x = single ([Inf(16, 1); tiny * ones(8, 1); -tiny * ones(8, 1)]);
%! y = vk_sqrt (x);
%! assert (y(1:16), single (Inf (16, 1)));
%! assert (y(17:32), single (zeros (16, 1)));
%! assert (signbit (y(17:32)), [false(8, 1); true(8, 1)]);
%! assert (vk_sqrt (single ([Inf Inf])), single ([Inf Inf]));

## 1 x 1 inputs are computed with an output or a destination; an empty x is
## never refused and computes nothing; no input returns nothing.
%!test
%! assert (vk_sqrt (16), 4);
%! y = 0; vk_sqrt (25, y); assert (y, 5);
%! assert (vk_sqrt (zeros (0, 3)), zeros (0, 3));
%! e = zeros (3, 0); vk_sqrt (e); vk_sqrt (e, []);
%! ## Nothing is read or written: no class is refused but the mismatch of
%! ## exactly one single.
%! vk_sqrt (int32 ([])); vk_sqrt (e, int8 ([])); vk_sqrt ({}, []);
%! assert (class (vk_sqrt (single ([]))), "single");
%! fail ("vk_sqrt (single ([]), [])", "matching_class");
%! vk_sqrt ();

## An M x A x B array is walked as M x (A B).
%!test
%! x = reshape (1:24, 2, 3, 4) .^ 2;
%! assert (vk_sqrt (x), reshape (1:24, 2, 12));

## Refused calls change nothing.
%!test
%! x = [1 4 9]; xs = single (x);
%! bad = {
%!   "scalar",         {4}
%!   "scalar",         {single(4)}
%!   "matching_class", {x, single([0 0 0])}
%!   "matching_class", {xs, [0 0 0]}
%!   "type_error",     {x, int32([0 0 0])}
%!   "type_error",     {int32(x)}
%!   "type_error",     {complex(x, 1)}
%!   "type_error",     {sparse(x)}
%!   "type_error",     {x, complex([0 0 0], 1)}
%!   "type_error",     {"abc"}
%!   "size_error",     {x, [0 0]}
%!   "size_error",     {xs, single([])}
%! };
%! sorvel_check_bad_inputs ("vk_sqrt", bad);
