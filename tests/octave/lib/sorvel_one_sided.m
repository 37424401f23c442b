## -*- texinfo -*-
## @deftypefn {} {@var{O} =} sorvel_one_sided (@var{Q}, @var{L})
## Lines 1..L of every column of Q doubled, line 1 then halved.
## @end deftypefn
function O = sorvel_one_sided (Q, L)
  sz = size (Q);
  O = 2 * Q(1:L, :);
  if (L >= 1)
    O(1, :) = O(1, :) / 2;
  endif
  O = reshape (O, [L, sz(2:end)]);
endfunction
