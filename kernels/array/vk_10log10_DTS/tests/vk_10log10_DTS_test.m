## vk_10log10_DTS as the application calls it: a new single array of
## 10 log10(x), the product in double rounded to single, against Octave's
## log10; returned also when no output is requested.

%!test
%! x = [1 10 100 0.5 1e-300 1e300 2 3 7 0 -1 Inf NaN 12345.678 0.001 5]';
%! x = [x, 2 * x + 1, x / 7];
%! keep = x + 0;
%! want = single (10 * real (log10 (x)));
%! want(x < 0) = NaN;
%! y = vk_10log10_DTS (x);
%! sorvel_check_ulps (y, want, "levels", 1);
%! assert (isequaln (x, keep));
%! vk_10log10_DTS (x);
%! assert (isequaln (ans, y));

## The levels of the Part's table, exact where they are exact.
%!test
%! y = vk_10log10_DTS ([1 10 100 0.5 0]);
%! assert (class (y), "single");
%! assert (y(1:3), single ([0 10 20]));
%! assert (abs (y(4) - single (-3.0103)) <= eps (single (3)));
%! assert (y(5), single (-Inf));
%! assert (isnan (vk_10log10_DTS ([-1 NaN])));
%! assert (vk_10log10_DTS (Inf), single (Inf));

## Shapes: M x A x B gives M x (A B); empty x gives an empty single array.
%!test
%! assert (size (vk_10log10_DTS (ones (2, 3, 4))), [2 12]);
%! e = vk_10log10_DTS (zeros (0, 3));
%! assert (class (e), "single");
%! assert (size (e), [0 3]);

## Refused calls.
%!test
%! bad = {
%!   "missing_input", {}
%!   "type_error",    {single([1 2])}
%!   "type_error",    {int32([1 2])}
%!   "type_error",    {complex([1 2], 1)}
%! };
%! sorvel_check_bad_inputs ("vk_10log10_DTS", bad);
