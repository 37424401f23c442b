## vk_range and vk_range_finite as the application calls them, against
## Octave's min, max and isfinite: the whole array and a row list, the pair
## in a new array or a destination, the pairs given when nothing is left,
## the empty input, and the refused calls, which change nothing.

%!function p = ref (x, finite)
%!  v = x(:);
%!  if (finite)
%!    v = v(isfinite (v));
%!  else
%!    v = v(! isnan (v));
%!  endif
%!  if (isempty (v))
%!    p = cast ([NaN NaN], class (x));
%!  else
%!    p = [min(v) max(v)];
%!  endif
%!endfunction

%!function x = values (cls)
%!  x = randn (23, 5) * 1000;
%!  x(rand (size (x)) < 0.2) = NaN;
%!  x(3, 2) = Inf; x(5, 3) = -Inf;
%!  x = cast (x, cls);
%!endfunction

## Whole array, both classes: a new 1 x 2 pair of x's class, or dest(1:2).
%!test
%! kernels = {@vk_range, false; @vk_range_finite, true};
%! for k = 1:2
%!   for cls = {"double", "single"}
%!     x = values (cls{1}); keep = x + 0;
%!     r = kernels{k, 1} (x);
%!     assert (class (r), cls{1});
%!     assert (r, ref (x, kernels{k, 2}));
%!     d = cast ([7 7 7], cls{1});
%!     kernels{k, 1} (x, d);
%!     assert (d, [r 7]);
%!     assert (isequaln (x, keep));
%!   endfor
%! endfor

## The Part's cases.
%!test
%! assert (vk_range ([3 NaN; -2 Inf]), [-2 Inf]);
%! assert (vk_range_finite ([3 NaN; -2 Inf]), [-2 3]);
%! assert (vk_range (NaN (2, 3)), [Inf -Inf]);
%! assert (vk_range_finite ([NaN Inf -Inf]), [realmax -realmax]);
%! assert (vk_range_finite (single ([NaN Inf])), single ([realmax("single") -realmax("single")]));
%! assert (vk_range (complex ([1 -2], [7 7])), [-2 1]);

## Row lists: the selected rows of every column; repeats and order do not
## matter; an empty list gives [+HUGE -HUGE] or [NaN NaN].
%!test
%! x = [1 5; NaN 7; 4 -2];
%! d = [0 0];
%! vk_range (x, d, int32 ([1 3])); assert (d, [-2 5]);
%! vk_range (x, d, int32 ([2])); assert (d, [7 7]);
%! vk_range (x, d, int32 ([3 1 3 1])); assert (d, [-2 5]);
%! x = [1 5; NaN Inf; 4 -2];
%! vk_range (x, d, int32 (2)); assert (d, [Inf Inf]);
%! vk_range_finite (x, d, int32 (2)); assert (isnan (d));
%! vk_range (x, d, int32 ([])); assert (d, [realmax -realmax]);
%! vk_range_finite (x, d, int32 ([])); assert (isnan (d));
%! ds = single ([0 0]);
%! vk_range (single (x), ds, zeros (1, 0, "int32")); assert (ds, single ([realmax("single") -realmax("single")]));
%! for k = {@vk_range, @vk_range_finite}
%!   for cls = {"double", "single"}
%!     x = values (cls{1}); rl = int32 ([4 1 23 4 9 17]);
%!     d = cast ([0 0], cls{1});
%!     k{1} (x, d, rl, "ignored");
%!     assert (d, ref (x(rl, :), isequal (k{1}, @vk_range_finite)));
%!   endfor
%! endfor
%! ## An M x A x B array: all A B columns of the folded view take part.
%! x = zeros (2, 3, 4); x(2, 3, 4) = 9; x(1, 1, 2) = -9; d = [0 0];
%! vk_range (x, d, int32 ([1 2])); assert (d, [-9 9]);

## An empty x of any class gives a new double [NaN NaN] and reads nothing
## else: a destination keeps its contents, a row list is not checked.
%!test
%! for k = {@vk_range, @vk_range_finite}
%!   for e = {zeros(0, 0), zeros(0, 3, "single"), "", int8([]), {}}
%!     r = k{1} (e{1});
%!     assert (class (r), "double");
%!     assert (isnan (r) & size (r) == [1 2]);
%!     d = [5 6];
%!     r = k{1} (e{1}, d, "not a row list");
%!     assert (d, [5 6]);
%!     assert (isnan (r));
%!   endfor
%! endfor

## Refused calls change nothing; both kernels raise "vk_range:...".
%!error <Unsupported type> vk_range_finite (int32 (1))
%!test
%! x = [1 2; 3 4];
%! bad = {
%!   "class",         {int32(x)}
%!   "class",         {uint8(x), [0 0]}
%!   "class",         {"ab"}
%!   "class",         {true(2)}
%!   "class",         {sparse(x)}
%!   "type_error",    {x, single([0 0])}
%!   "type_error",    {single(x), [0 0]}
%!   "type_error",    {x, complex([0 0], 1)}
%!   "size_error",    {x, 0}
%!   "type_error",    {x, [0 0], [1 2]}
%!   "type_error",    {x, [0 0], uint32([1 2])}
%!   "row_range",     {x, [0 0], int32([1 3])}
%!   "row_range",     {x, [0 0], int32([0])}
%!   "row_range",     {x, [0 0], int32([2 -1])}
%!   "missing_input", {}
%! };
%! sorvel_check_bad_inputs ("vk_range", bad);
%! sorvel_check_bad_inputs ("vk_range_finite", bad, "vk_range");
