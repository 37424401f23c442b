## vk_buffer as the application calls it: each column a first-in-first-out
## buffer of its latest samples, against Octave's indexing; the refused
## calls, which change nothing.

%!test
%! b = [1 2 3 4 5]';
%! vk_buffer (b, [6 7]');
%! assert (b, [3 4 5 6 7]');
%! b = reshape (1:30, 10, 3); old = b + 0;
%! s = -reshape (1:12, 4, 3); keep = s + 0;
%! vk_buffer (b, s);
%! assert (b, [old(5:10, :); s]);
%! assert (s, keep);
%! ## No new samples change nothing; as many as the buffer holds replace it.
%! vk_buffer (b, zeros (0, 3));
%! assert (b, [old(5:10, :); s]);
%! n = rand (10, 3);
%! vk_buffer (b, n);
%! assert (b, n);
%! ## A wider block's further columns are not read.
%! vk_buffer (b, [1 2 3 4 5]);
%! assert (b, [n(2:10, :); 1 2 3]);

## Many calls keep the latest samples of a stream.
%!test
%! x = randn (100, 2); b = zeros (16, 2);
%! for k = 1:20
%!   vk_buffer (b, x(5 * k - 4:5 * k, :));
%! endfor
%! assert (b, x(85:100, :));

## NaN payloads and signed zeros move unchanged.
%!test
%! v = typecast (uint64 ([hex2dec("7FF0000000000123"); hex2dec("8000000000000000")]), "double");
%! b = zeros (3, 1);
%! vk_buffer (b, v);
%! assert (typecast (b(2:3), "uint64"), typecast (v, "uint64"));

## Refused calls change nothing: more new rows than the buffer holds,
## classes other than double, too few columns of new samples.
%!test
%! b = reshape (1:12, 4, 3);
%! bad = {
%!   "missing_input", {b}
%!   "size_error",    {b, ones(5, 3)}
%!   "size_error",    {b, ones(2, 2)}
%!   "type_error",    {single(b), single(ones(2, 3))}
%!   "type_error",    {b, single(ones(2, 3))}
%!   "type_error",    {int64(b), int64(ones(2, 3))}
%!   "type_error",    {complex(b, 1), ones(2, 3)}
%! };
%! sorvel_check_bad_inputs ("vk_buffer", bad);
