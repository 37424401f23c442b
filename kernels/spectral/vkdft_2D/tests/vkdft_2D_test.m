## vkdft_2D as the application calls it: one call per block, the power and
## its average in the caller's arrays, compared with Octave's own fft and
## plain arithmetic.

%!function P = one_sided_power (x, L)
%!  P = sorvel_one_sided (abs (fft (x, [], 1) / rows (x)) .^ 2, L);
%!endfunction

## Several blocks with a = 1/k give the linear mean of the block powers; even
## M up to the Nyquist line, odd M, a single line.  The time block is left as
## it was.
%!test
%! for c = {[64 4 33], [63 3 32], [16 2 1], [1 3 1]}
%!   [M, N, L] = deal (c{1}(1), c{1}(2), c{1}(3));
%!   A = zeros (L, N); P = zeros (L, N);
%!   mean_power = zeros (L, N);
%!   for k = 1:4
%!     x = randn (M, N) + (k - 2);
%!     keep = x + 0;
%!     vkdft_2D (x, A, P, 1 / k);
%!     assert (isequal (x, keep), "timeBlocks changed");
%!     want = one_sided_power (x, L);
%!     sorvel_check_close (P, want, sprintf ("powerSpectra, M = %d", M));
%!     mean_power += (want - mean_power) / k;
%!     sorvel_check_close (A, mean_power, sprintf ("powerSpectraAvg, M = %d", M));
%!   endfor
%! endfor

## Closed forms: a constant keeps its square on line 1; a cosine of amplitude
## c on line j0+1 has power c^2/2 there (its mean square); the alternating
## sequence of even M sits on the Nyquist line, doubled like every line but
## the first.
%!test
%! M = 32; L = M / 2 + 1; n = (0:M-1)';
%! x = [2.5 * ones(M, 1), 3 * cos(2 * pi * 5 * n / M), -1.5 * (-1) .^ n];
%! A = zeros (L, 3); P = zeros (L, 3);
%! vkdft_2D (x, A, P, 1);
%! want = zeros (L, 3);
%! want(1, 1) = 2.5 ^ 2; want(6, 2) = 3 ^ 2 / 2; want(L, 3) = 2 * 1.5 ^ 2;
%! assert (P, want, 1e-13);
%! assert (A, P);

## a = 1 replaces the average by the new power, a = 0 keeps it; the power of
## the block is written either way.
%!test
%! M = 16; N = 3; L = 9; x = randn (M, N);
%! A = 5 + zeros (L, N); P = zeros (L, N);
%! vkdft_2D (x, A, P, 0);
%! assert (A, 5 + zeros (L, N));
%! sorvel_check_close (P, one_sided_power (x, L), "powerSpectra with a = 0");
%! A = zeros (L, N); P = zeros (L, N);
%! vkdft_2D (x, A, P, 1);
%! assert (A, P);

## NaN and Inf flow through into their own channel only.
%!test
%! M = 8; N = 3; L = 5; x = randn (M, N); x(2, 2) = NaN; x(4, 3) = Inf;
%! A = zeros (L, N); P = zeros (L, N);
%! vkdft_2D (x, A, P, 0.5);
%! assert (all (isnan (P(:, 2)))); assert (all (isnan (A(:, 2))));
%! assert (! any (isfinite (P(:, 3))));
%! sorvel_check_close (P(:, 1), one_sided_power (x(:, 1), L), "finite channel");

## N = 0, M = 0 with L = 0, and L = 0: nothing written, however large the
## arrays are, and no error.
%!test
%! A = 7 * ones (5, 2); P = 7 * ones (5, 2);
%! vkdft_2D (zeros (8, 0), A, P, 1);
%! assert (A, 7 * ones (5, 2)); assert (P, 7 * ones (5, 2));
%! A = zeros (0, 2);
%! vkdft_2D (zeros (0, 2), A, P, 1);
%! assert (P, 7 * ones (5, 2));
%! vkdft_2D (randn (8, 2), A, P, 1);
%! assert (P, 7 * ones (5, 2));

## Bad input raises the kernel's error and leaves every array unchanged.
%!test
%! M = 8; N = 3; L = 5;
%! x = randn (M, N); A = 2 + zeros (L, N); P = 3 + zeros (L, N);
%! good = {x, A, P, 0.5};
%! bad = {
%!   "missing_input", {good{1:3}}
%!   "type_error",    {complex(x, 1), good{2:end}}
%!   "type_error",    {single(x), good{2:end}}
%!   "type_error",    {good{1}, single(A), good{3:end}}
%!   "type_error",    {good{1:2}, int32(P), good{4}}
%!   "type_error",    {good{1:2}, complex(P), good{4}}
%!   "type_error",    {good{1:3}, int32(1)}
%!   "type_error",    {good{1:3}, "a"}
%!   "type_error",    {good{1:3}, true}
%!   "size_error",    {good{1:3}, []}
%!   "size_error",    {good{1}, zeros(L, N-1), good{3:end}}
%!   "size_error",    {good{1:2}, zeros(L, N-1), good{4}}
%!   "size_error",    {good{1:2}, zeros(L-1, N), good{4}}
%!   "size_error",    {zeros(2^31, 0), zeros(1, 0), zeros(1, 0), 1}
%!   "line_count",    {good{1}, zeros(M/2+2, N), zeros(M/2+2, N), good{4}}
%!   "line_count",    {randn(7, N), zeros(5, N), zeros(5, N), good{4}}
%!   "line_count",    {zeros(0, N), zeros(1, N), zeros(1, N), good{4}}
%! };
%! sorvel_check_bad_inputs ("vkdft_2D", bad);
