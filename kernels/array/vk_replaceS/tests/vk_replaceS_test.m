## vk_replaceS as the application calls it, against Octave's indexed
## assignment: a block written into rows of every column, 4-byte words
## unchanged; the refused calls, which change nothing.

%!test
%! for cls = {"single", "int32", "uint32"}
%!   t = cast (reshape (1:40, 10, 4), cls{1});
%!   b = cast (-reshape (1:12, 3, 4), cls{1}); keep = b + 0;
%!   want = t; want(5:7, :) = b;
%!   vk_replaceS (t, int64 (5), b);
%!   assert (t, want);
%!   assert (b, keep);
%!   ## k = 1 and a block of every row replace the whole array.
%!   full = cast (7 * ones (10, 4), cls{1});
%!   vk_replaceS (t, int64 (1), full);
%!   assert (t, full);
%!   ## An empty block changes nothing; a wider block's further columns are
%!   ## not read.
%!   vk_replaceS (t, int64 (99), cast (zeros (0, 4), cls{1}));
%!   assert (t, full);
%!   vk_replaceS (t, int64 ([10 1]), cast (ones (1, 6), cls{1}));
%!   assert (t(10, :), cast ([1 1 1 1], cls{1}));
%! endfor

## NaN payloads and signed zeros pass unchanged.
%!test
%! t = single (zeros (3, 1));
%! b = typecast (uint32 ([hex2dec("7FC00123"); hex2dec("80000000")]), "single");
%! vk_replaceS (t, int64 (2), b);
%! assert (typecast (t(2:3), "uint32"), typecast (b, "uint32"));

## Refused calls change nothing: rows outside the target, a start row of
## another class than int64, classes that differ or are not 4-byte words.
%!test
%! t = single (reshape (1:12, 4, 3)); b = single (ones (2, 3));
%! bad = {
%!   "missing_input", {t, int64(1)}
%!   "row_range",     {t, int64(0), b}
%!   "row_range",     {t, int64(4), b}
%!   "row_range",     {t, int64(-9), b}
%!   "row_range",     {t, int64(intmax("int64")), b}
%!   "type_error",    {t, 1, b}
%!   "type_error",    {t, int32(1), b}
%!   "size_error",    {t, int64([]), b}
%!   "type_error",    {t, int64(1), int32(b)}
%!   "type_error",    {double(t), int64(1), double(b)}
%!   "type_error",    {int8(t), int64(1), int8(b)}
%!   "size_error",    {t, int64(1), single(ones(2, 2))}
%! };
%! sorvel_check_bad_inputs ("vk_replaceS", bad);
