## vk_processor2D as the application calls it: unscaled block spectra in, the
## one-sided power and its average in the caller's arrays, the block spectra
## left exactly as they were.

%!function P = one_sided_power (X, L)
%!  P = sorvel_one_sided (abs (X / rows (X)) .^ 2, L);
%!endfunction

%!function b = bits (X)
%!  b = [typecast(real (X(:)), "uint64"), typecast(imag (X(:)), "uint64")];
%!endfunction

## Several blocks with a = 1/k give the linear mean of the block powers, for
## L = floor(M/2)+1, L = M (every line but the first doubled, the mirrored
## half included) and L = 1.
%!test
%! for c = {[64 4 33], [63 3 32], [16 2 16], [16 2 1], [1 2 1]}
%!   [M, N, L] = deal (c{1}(1), c{1}(2), c{1}(3));
%!   A = zeros (L, N); P = zeros (L, N);
%!   mean_power = zeros (L, N);
%!   for k = 1:4
%!     X = complex (fft (randn (M, N) + (k - 2), [], 1));
%!     vk_processor2D (X, A, P, 1 / k);
%!     want = one_sided_power (X, L);
%!     sorvel_check_close (P, want, sprintf ("powerSpectra, M = %d, L = %d", M, L));
%!     mean_power += (want - mean_power) / k;
%!     sorvel_check_close (A, mean_power, sprintf ("powerSpectraAvg, M = %d, L = %d", M, L));
%!   endfor
%! endfor

## Given the DFT of the same time blocks it yields the power and average of
## vkdft_2D, up to rounding.
%!test
%! for M = [64 45]
%!   N = 3; L = floor (M / 2) + 1;
%!   A = zeros (L, N); P = zeros (L, N); A2 = zeros (L, N); P2 = zeros (L, N);
%!   for k = 1:3
%!     x = randn (M, N);
%!     vkdft_2D (x, A2, P2, 0.25);
%!     vk_processor2D (complex (fft (x)), A, P, 0.25);
%!     sorvel_check_close (P, P2, "powerSpectra against vkdft_2D");
%!     sorvel_check_close (A, A2, "powerSpectraAvg against vkdft_2D");
%!   endfor
%! endfor

## The block spectra stay bit for bit (-0.0 and NaN included); two calls on
## the same spectra with a = 1 give the same power, and the average equal to
## it (up to the rounding of A - (A - P)) whatever it held before.
%!test
%! M = 16; N = 3; L = 9;
%! X = complex (fft (randn (M, N)));
%! X(1, 1) = complex (-0, -0); X(5, 2) = complex (NaN, -0); X(7, 3) = complex (1, Inf);
%! keep = complex (real (X), imag (X));  # a copy of its own, bits and all
%! A = 7 + zeros (L, N); P = zeros (L, N);
%! vk_processor2D (X, A, P, 1);
%! assert (isequal (bits (X), bits (keep)), "blockSpectra changed");
%! first = P + 0;
%! A = -3 + zeros (L, N);
%! vk_processor2D (X, A, P, 1);
%! assert (isequal (bits (X), bits (keep)), "blockSpectra changed");
%! assert (isequaln (P, first));
%! ok = isfinite (P);
%! assert (A(ok), P(ok), 8 * eps * max (abs (P(ok))));
%! assert (isnan (P(5, 2))); assert (isinf (P(7, 3)));

## Closed forms: the DFT of a constant c (M c on line 1) gives c^2 on line 1;
## M c/2 on line j0+1 (a cosine of amplitude c) gives c^2/2 there.
%!test
%! M = 32; L = 17; c = 1.5;
%! X = complex (zeros (M, 2));
%! X(1, 1) = M * c; X(6, 2) = complex (0, M * c / 2);
%! A = zeros (L, 2); P = zeros (L, 2);
%! vk_processor2D (X, A, P, 1);
%! want = zeros (L, 2); want(1, 1) = c ^ 2; want(6, 2) = c ^ 2 / 2;
%! assert (P, want, 4 * eps);

## a = 0 keeps a finite average; any real numeric scalar serves as weight.
%!test
%! M = 8; N = 2; L = 5; X = complex (fft (randn (M, N)));
%! A = 5 + zeros (L, N); P = zeros (L, N);
%! vk_processor2D (X, A, P, 0);
%! assert (A, 5 + zeros (L, N));
%! A = zeros (L, N);
%! vk_processor2D (X, A, P, int8 (1));
%! assert (A, P);

## N = 0, M = 0 and L = 0: nothing written, however large the arrays are,
## and no error.
%!test
%! A = 7 * ones (5, 2); P = 7 * ones (5, 2);
%! vk_processor2D (complex (zeros (8, 0)), A, P, 1);
%! assert (A, 7 * ones (5, 2)); assert (P, 7 * ones (5, 2));
%! P = zeros (0, 2);
%! vk_processor2D (complex (zeros (0, 2)), A, P, 1);
%! vk_processor2D (complex (randn (8, 2), 1), A, P, 1);
%! assert (A, 7 * ones (5, 2));

## Bad input raises the kernel's error and leaves every array unchanged.
%!test
%! M = 8; N = 3; L = 5;
%! X = complex (randn (M, N), randn (M, N)); A = 2 + zeros (L, N); P = 3 + zeros (L, N);
%! good = {X, A, P, 0.5};
%! bad = {
%!   "missing_input", {good{1:3}}
%!   "type_error",    {real(X), good{2:end}}
%!   "type_error",    {single(X), good{2:end}}
%!   "type_error",    {good{1}, single(A), good{3:end}}
%!   "type_error",    {good{1}, complex(A), good{3:end}}
%!   "type_error",    {good{1:2}, int32(P), good{4}}
%!   "type_error",    {good{1:3}, "a"}
%!   "type_error",    {good{1:3}, []}
%!   "type_error",    {good{1:3}, complex(1, 1)}
%!   "size_error",    {good{1}, zeros(L, N-1), good{3:end}}
%!   "size_error",    {good{1}, zeros(L-1, N), good{3:end}}
%!   "size_error",    {good{1:2}, zeros(L, N-1), good{4}}
%!   "line_count",    {good{1}, zeros(M+1, N), zeros(M+1, N), good{4}}
%!   "line_count",    {complex(zeros(0, N)), zeros(1, N), zeros(1, N), good{4}}
%! };
%! sorvel_check_bad_inputs ("vk_processor2D", bad);
