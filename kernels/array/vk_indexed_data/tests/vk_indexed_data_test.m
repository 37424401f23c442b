## vk_indexed_data as the application calls it, against Octave's indexing:
## a window of rows copied out of every column, singles widened exactly;
## the refused calls, which change nothing.

## Rows k ... k+n-1 of every column; the start row truncated toward zero;
## a wider window keeps its further columns; the source is left as it was.
%!test
%! x = reshape (1:60, 10, 6); keep = x + 0;
%! w = -ones (4, 6);
%! vk_indexed_data (x, 3, w);
%! assert (w, x(3:6, :));
%! assert (x, keep);
%! w = -ones (4, 6);
%! vk_indexed_data (x, 2.9, w);
%! assert (w, x(2:5, :));
%! w = -ones (4, 6);
%! vk_indexed_data (x, int64 (7), w);
%! assert (w, x(7:10, :));
%! w = -ones (3, 8);
%! vk_indexed_data (x(:, 1:3), single (1), w);
%! assert (w, [x(1:3, 1:3), -ones(3, 5)]);

## Single sources widen exactly: 0.1f is not 0.1.  NaN payloads and signed
## zeros pass through the double path bit for bit.
%!test
%! w = zeros (1, 1);
%! vk_indexed_data (single ([0.1; 0.2]), 1, w);
%! assert (w, double (single (0.1)));
%! assert (w != 0.1);
%! x = typecast (uint64 ([hex2dec("7FF0000000000123"); 0; hex2dec("8000000000000000")]), "double");
%! w = zeros (3, 1);
%! vk_indexed_data (x, 1, w);
%! assert (typecast (w, "uint64"), typecast (x, "uint64"));

## An empty window writes nothing; an M x A x B source is walked as
## M x (A B).
%!test
%! w = zeros (0, 3);
%! vk_indexed_data (ones (4, 3), 99, w);
%! x = reshape (1:24, 2, 3, 4); w = zeros (1, 12);
%! vk_indexed_data (x, 2, w);
%! assert (w, x(2, :));

## Refused calls change nothing: start rows outside the source, classes the
## kernel does not read, too few window elements.
%!test
%! x = reshape (1:12, 4, 3); w = zeros (2, 3);
%! bad = {
%!   "missing_input", {x, 1}
%!   "row_range",     {x, 0, w}
%!   "row_range",     {x, 0.5, w}
%!   "row_range",     {x, 4, w}
%!   "row_range",     {x, -3, w}
%!   "row_range",     {x, NaN, w}
%!   "row_range",     {x, 1e30, w}
%!   "type_error",    {int32(x), 1, w}
%!   "type_error",    {complex(x, 1), 1, w}
%!   "type_error",    {x, 1, single(w)}
%!   "type_error",    {x, 1, int32(w)}
%!   "type_error",    {x, "a", w}
%!   "type_error",    {x, [], w}
%!   "size_error",    {x, 1, zeros(2, 2)}
%! };
%! sorvel_check_bad_inputs ("vk_indexed_data", bad);
