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

## Cells that hold one and the same array would each receive every column in
## turn: refused before anything is written, naming the first pair.  Cells
## past N may share, and with M = 0 nothing is written.
%!test
%! x = [1 2 3 4; 5 6 7 8; 9 10 11 12];
%! z = zeros (3, 1);
%! a = -ones (3, 1); b = -2 * ones (3, 1);
%! shared = {
%!   {z, z, z, z},                        "cells 1 and 2"
%!   repmat({zeros(3, 1)}, 1, 4),         "cells 1 and 2"
%!   {a, b, a, -3 * ones(3, 1)},          "cells 1 and 3"
%!   {a, b, -3 * ones(3, 1), b},          "cells 2 and 4"
%!   {a, b, b, a},                        "cells 2 and 3"
%! };
%! c = cell (2, 2); c(:) = {zeros(3, 1)};
%! shared(end+1, :) = {c, "cells 1 and 2"};
%! for i = 1:rows (shared)
%!   c = shared{i, 1};
%!   id = ""; msg = "";
%!   try
%!     vk_num2cell_ip (x, c);
%!   catch err
%!     id = err.identifier; msg = err.message;
%!   end_try_catch
%!   assert (id, "vk_num2cell_ip:shared_target");
%!   assert (! isempty (strfind (msg, shared{i, 2})), "case %d: %s", i, msg);
%!   for j = 1:numel (c)
%!     assert (all (c{j} <= 0), "case %d: cell %d written", i, j);
%!   endfor
%! endfor
%! assert (z, zeros (3, 1));
%! w = zeros (3, 1);
%! c = {zeros(3, 1), zeros(3, 1), w, w};
%! vk_num2cell_ip (x(:, 1:3), c);
%! assert (c(1:3), num2cell (x(:, 1:3), 1));
%! assert (c{4}, x(:, 3));   # cell 4 holds the same array as cell 3
%! c = {z, z};
%! vk_num2cell_ip (zeros (0, 2), c);
%! assert (c, {zeros(3, 1), zeros(3, 1)});
