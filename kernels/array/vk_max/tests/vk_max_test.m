## vk_max and vk_maxabs as the application calls them, against Octave's max
## and abs: the maximum of every column, NaN skipped, as a new row of x's
## class; the values for no rows and all NaN; the refused classes.

%!function r = ref (x, magnitudes)
%!  if (magnitudes)
%!    x = abs (x);
%!  endif
%!  r = max (reshape (x, rows (x), []), [], 1);  # NaN skipped; all NaN gives NaN
%!  r(all (isnan (reshape (x, rows (x), [])), 1)) = -Inf;
%!endfunction

%!function x = sample_columns (cls)
%!  x = randn (37, 9) * 100;
%!  x(rand (size (x)) < 0.2) = NaN;
%!  x(3, 2) = Inf; x(5, 3) = -Inf; x(:, 4) = NaN; x(:, 5) = -Inf; x(7, 5) = NaN;
%!  x(:, 6) = [NaN(36, 1); -5];
%!  x = cast (x, cls);
%!endfunction

## Both kernels, both classes, against max over the columns; x untouched.
%!test
%! kernels = {@vk_max, false; @vk_maxabs, true};
%! for k = 1:2
%!   for cls = {"double", "single"}
%!     x = sample_columns (cls{1}); keep = x + 0;
%!     r = kernels{k, 1} (x);
%!     assert (class (r), cls{1});
%!     assert (r, ref (x, kernels{k, 2}));
%!     assert (isequaln (x, keep));
%!   endfor
%! endfor

## The Part's cases: [1 NaN 3] and all NaN; magnitudes of [-5 2 NaN] and
## [-Inf 1]; a complex array gives the maxima of its real parts.
%!test
%! assert (vk_max ([1 NaN; NaN NaN; 3 NaN]), [3 -Inf]);
%! assert (vk_maxabs ([-5; 2; NaN]), 5);
%! assert (vk_maxabs ([-Inf; 1]), Inf);
%! assert (vk_max (complex ([1 -2; 4 0], [9 9; 9 9])), [4 0]);
%! assert (vk_maxabs (complex ([1 -2; 4 0], [9 9; 9 9])), [4 2]);
%! assert (vk_max (single ([1 2; 3 -4])), single ([3 2]));

## No rows: the most negative finite value of the class in every column;
## no columns: a 1 x 0 row; an M x A x B array gives 1 x (A B).
%!test
%! for f = {@vk_max, @vk_maxabs}
%!   assert (f{1} (zeros (0, 3)), -realmax * [1 1 1]);
%!   r = f{1} (zeros (0, 3, "single"));
%!   assert (r, -realmax ("single") * single ([1 1 1]));
%!   assert (typecast (r(1), "uint32"), uint32 (hex2dec ("FF7FFFFF")));
%!   assert (size (f{1} (zeros (3, 0))), [1 0]);
%!   assert (class (f{1} (zeros (3, 0, "single"))), "single");
%!   x = randn (2, 3, 4);
%!   assert (f{1} (x), ref (x, isequal (f{1}, @vk_maxabs)));
%! endfor

## Output 1 is set also when no output is requested.
%!test
%! vk_max ([1 5 2]');
%! assert (ans, 5);

## Refused classes create nothing; the identifier and text are the kernel's.
%!error <vk_max only support double and single inputs> vk_max (int32 (1))
%!error <vk_maxabs only support double and single inputs> vk_maxabs (uint8 (1))
%!test
%! for k = {"vk_max", "vk_maxabs"}
%!   bad = {
%!     "type_error",    {int32([1 2])}
%!     "type_error",    {uint8([1 2])}
%!     "type_error",    {"ab"}
%!     "type_error",    {true(2)}
%!     "type_error",    {{1}}
%!     "type_error",    {sparse([1 2])}
%!     "missing_input", {}
%!   };
%!   sorvel_check_bad_inputs (k{1}, bad);
%! endfor
