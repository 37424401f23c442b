## vk_num2cell_ip as the application calls it, against Octave's num2cell:
## the columns of a matrix into the arrays the cells already hold, scaled or
## not; the refused calls, which change nothing.

%!function c = fresh_cells (n, m, cls)
%!  c = cell (1, n);
%!  for j = 1:n
%!    c{j} = cast (-ones (m, 1), cls);  # an array of its own in every cell
%!  endfor
%!endfunction

%!test
%! for cls = {"double", "single"}
%!   x = cast (randn (6, 4), cls{1}); keep = x + 0;
%!   c = fresh_cells (4, 6, cls{1});
%!   vk_num2cell_ip (x, c);
%!   assert (c, num2cell (x, 1));
%!   assert (x, keep);
%!   c = fresh_cells (4, 6, cls{1}); s = [0.5 -2 10 1e-3];
%!   vk_num2cell_ip (x, c, s, "ignored");
%!   want = num2cell (cast (double (x) .* s, cls{1}), 1);
%!   assert (c, want);
%! endfor

## Unscaled columns are copied bit for bit; targets longer than M keep their
## further elements; cells past N are not touched; a column cell array and
## targets of any shape with room for M elements serve as well.
%!test
%! x = typecast (uint64 ([hex2dec("7FF0000000000123"); hex2dec("8000000000000000")]), "double");
%! c = {zeros(2, 1)};
%! vk_num2cell_ip (x, c);
%! assert (typecast (c{1}, "uint64"), typecast (x, "uint64"));
%! c = {-ones(4, 1), -ones(1, 3), 7};
%! vk_num2cell_ip ([1 2; 3 4; 5 6], c);
%! assert (c, {[1; 3; 5; -1], [2 4 6], 7});
%! c = {zeros(2, 2); zeros(2, 2)};
%! vk_num2cell_ip ([1 2; 3 4], c);
%! assert (c, {[1 0; 3 0]; [2 0; 4 0]});

## N = 0 touches no cell; M = 0 writes nothing.
%!test
%! vk_num2cell_ip (zeros (3, 0), "not read");
%! c = {5, 6};
%! vk_num2cell_ip (zeros (0, 2), c);
%! assert (c, {5, 6});

## Refused calls change nothing.
%!error <Missing data> vk_num2cell_ip ({})
%!error <Unsupported type> vk_num2cell_ip (int32 ([1 2]), {1, 2})
%!test
%! x = [1 2; 3 4];
%! bad = {
%!   "argin",      {x}
%!   "argin",      {"not numeric"}
%!   "class",      {int32(x), {[0; 0], [0; 0]}}
%!   "class",      {true(2), {[0; 0], [0; 0]}}
%!   "type_error", {x, [0 0; 0 0]}
%!   "size_error", {x, {[0; 0]}}
%!   "size_error", {x, {[0; 0], []}}
%!   "type_error", {x, {[0; 0], {}}}
%!   "size_error", {x, {[0; 0], 0}}
%!   "type_error", {x, {[0; 0], single([0; 0])}}
%!   "type_error", {x, {[0; 0], complex([0; 0], 1)}}
%!   "type_error", {single(x), {single([0; 0]), [0; 0]}}
%!   "type_error", {complex(x, 1), {[0; 0], [0; 0]}}
%!   "type_error", {x, {[0; 0], [0; 0]}, single([1 1])}
%!   "size_error", {x, {[0; 0], [0; 0]}, 1}
%! };
%! sorvel_check_bad_inputs ("vk_num2cell_ip", bad);
%! ## A cell refused late leaves the cells before it unwritten.
%! c = {[7; 7], [7; 7], int8([7; 7])};
%! try
%!   vk_num2cell_ip ([1 2 3; 4 5 6], c);
%! catch err
%!   assert (err.identifier, "vk_num2cell_ip:type_error");
%! end_try_catch
%! assert (c, {[7; 7], [7; 7], int8([7; 7])});
