## vk_replace_LR as the application calls it: levels 10 log10(p) + offset in
## single written into rows of a level history, against Octave's log10; the
## other rows kept; the refused calls, which change nothing.

%!test
%! h = single (-ones (10, 3));
%! p = [1 10 100; 0.5 2 1e-3; 3 4 5; 7 8 9];
%! off = [94 0 -10];
%! keep = p + 0;
%! vk_replace_LR (h, int64 (4), p, off);
%! want = single (-ones (10, 3));
%! want(4:7, :) = single (10 * log10 (p) + off);
%! sorvel_check_ulps (h, want, "levels", 1);
%! assert (h([1:3 8:10], :), single (-ones (6, 3)));
%! assert (p, keep);
%! assert (h(4, :), single ([94 10 10]));

## A power of 0 gives -Inf, a negative power or NaN NaN, +Inf +Inf; a power
## block from the level recorders (a row of mean squares per block).
%!test
%! h = single (zeros (4, 1));
%! vk_replace_LR (h, int64 (1), [0; -1; NaN; Inf], 94);
%! assert (h(1), single (-Inf));
%! assert (isnan (h(2:3)));
%! assert (h(4), single (Inf));
%! ms = [4e-10 1e-4; 2.5e-9 1];
%! h = single (zeros (2, 2));
%! vk_replace_LR (h, int64 (1), ms, [94 94]);
%! sorvel_check_ulps (h, single (10 * log10 (ms) + 94), "mean squares", 1);

## No columns: nothing else is read, an empty start row is accepted.  An
## empty power block writes nothing.  Offsets past n are not read.
%!test
%! vk_replace_LR (single (zeros (5, 0)), int64 ([]), [], []);
%! vk_replace_LR (single (zeros (5, 0)), "x", "y", "z");
%! h = single (ones (3, 2));
%! vk_replace_LR (h, int64 (9), zeros (0, 2), [1 2]);
%! assert (h, single (ones (3, 2)));
%! vk_replace_LR (h, int64 (3), [1 1 1], [5 6 7 8]);
%! assert (h(3, :), single ([5 6]));

## Refused calls change nothing.
%!test
%! h = single (zeros (4, 2)); p = ones (2, 2); off = [0 0];
%! bad = {
%!   "missing_input", {h, int64(1), p}
%!   "row_range",     {h, int64(0), p, off}
%!   "row_range",     {h, int64(4), p, off}
%!   "type_error",    {h, 1, p, off}
%!   "size_error",    {h, int64([]), p, off}
%!   "type_error",    {double(h), int64(1), p, off}
%!   "type_error",    {h, int64(1), single(p), off}
%!   "type_error",    {h, int64(1), complex(p, 1), off}
%!   "type_error",    {h, int64(1), p, single(off)}
%!   "size_error",    {h, int64(1), ones(2, 1), off}
%!   "size_error",    {h, int64(1), p, 0}
%! };
%! sorvel_check_bad_inputs ("vk_replace_LR", bad);
