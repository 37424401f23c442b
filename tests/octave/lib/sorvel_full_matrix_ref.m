## -*- texinfo -*-
## @deftypefn {} {@var{S} =} sorvel_full_matrix_ref (@var{X})
## Cross products conj(X(:,a)) .* X(:,b) of every channel pair, as an
## M x N x N array with dimension 2 the conjugated channel.
## @end deftypefn
function S = sorvel_full_matrix_ref (X)
  [M, N] = size (X);
  S = complex (zeros (M, N, N));
  for b = 1:N
    S(:, :, b) = conj (X) .* X(:, b);
  endfor
endfunction
