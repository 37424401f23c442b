## vk_sin as the application calls it, against Octave's sin: a new array
## without a destination, the destination (returned itself when an output is
## requested), x passed twice, and the refused calls, which change nothing.

%!function x = values ()
%!  x = [0 -0 pi/2 pi -pi/6 1 -1 100 -1e3 1e6 1e15 1e300 Inf -Inf NaN 0.1]';
%!  x = [x, x / 3, 2 * x + 1];
%!endfunction

## A new double array, also when no output is requested and for 1 x 1 and
## empty x; x untouched.
%!test
%! x = values (); keep = x + 0;
%! sorvel_check_ulps (vk_sin (x), sin (x), "sines");
%! assert (isequaln (x, keep));
%! vk_sin (x);
%! sorvel_check_ulps (ans, sin (x), "sines in ans");
%! sorvel_check_ulps (vk_sin (pi / 2), 1, "1 x 1");
%! assert (vk_sin (zeros (0, 3)), zeros (0, 3));
%! assert (isnan (vk_sin ([Inf -Inf NaN])));
%! assert (size (vk_sin (ones (2, 3, 4))), [2 12]);

## Into y: no output set without one requested; with one, output 1 is y.
%!test
%! x = values (); want = vk_sin (x);
%! y = zeros (size (x));
%! vk_sin (x, y);
%! assert (isequaln (y, want));
%! y = zeros (size (x));
%! r = vk_sin (x, y);
%! assert (isequaln (r, want));
%! assert (isequaln (y, want));
%! ## y's own shape is not read: M*N elements from its first on.
%! y = -ones (1, numel (x) + 2);
%! vk_sin (x, y);
%! assert (isequaln (y, [want(:)' -1 -1]));

## x passed as y: the sines replace x.
%!test
%! x = values (); want = vk_sin (x);
%! vk_sin (x, x);
%! assert (isequaln (x, want));

## Refused calls change nothing: with a destination, an x of one element or
## none is refused whatever y is.
%!test
%! x = [1 2 3];
%! bad = {
%!   "missing_input",  {}
%!   "inplace:scalar", {5, [0 0 0]}
%!   "inplace:scalar", {zeros(0, 3), [0 0 0]}
%!   "inplace:scalar", {[], []}
%!   "type_error",     {single(x)}
%!   "type_error",     {int32(x), [0 0 0]}
%!   "type_error",     {complex(x, 1)}
%!   "type_error",     {x, single([0 0 0])}
%!   "type_error",     {x, complex([0 0 0], 1)}
%!   "size_error",     {x, [0 0]}
%! };
%! sorvel_check_bad_inputs ("vk_sin", bad);
%!error <inplace only support non-scalar arrays> vk_sin (1, 0)
