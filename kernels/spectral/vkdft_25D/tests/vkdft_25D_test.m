## vkdft_25D as the application calls it: one call per block, results in the
## caller's arrays, compared with Octave's own fft, the signal package and
## plain arithmetic.

%!function s = fresh (M, N, L)
%!  s.X = complex (zeros (M, N));
%!  s.A1 = zeros (L, N);
%!  s.P = zeros (L, N);
%!  s.G = zeros (M, N);
%!  s.S = complex (zeros (M, N));
%!  s.C1 = complex (zeros (L, N));
%!  s.H = complex (zeros (L, N));
%!  s.coh = zeros (L, N);
%!endfunction

## Several blocks with a = 1/k, even and odd M: every output against fft and
## plain arithmetic, with H3 as the estimate.
%!test
%! for M = [64 45]
%!   N = 4; L = floor (M / 2) + 1; r = 2;
%!   s = fresh (M, N, L);
%!   A1 = zeros (L, N); G = zeros (M, N); S = zeros (M, N);
%!   for k = 1:4
%!     x = randn (M, N) + (k - 2);
%!     a = 1 / k;
%!     vkdft_25D (x, s.X, s.A1, s.P, s.G, s.S, s.C1, a, uint32 (r), uint8 (3), s.H, s.coh);
%!     X = fft (x) / M;
%!     P = sorvel_one_sided (abs (X) .^ 2, L);
%!     A1 = A1 - a * (A1 - P);
%!     G = G - a * (G - abs (X) .^ 2);
%!     S = S - a * (S - conj (X(:, r)) .* X);
%!     C1 = sorvel_one_sided (S, L);
%!     sorvel_check_close (s.X, X, "blockSpectra");
%!     sorvel_check_close (s.P, P, "powerSpectra");
%!     sorvel_check_close (s.A1, A1, "powerSpectraAvg");
%!     sorvel_check_close (s.G, G, "autoSpectraAvg");
%!     sorvel_check_close (s.S, S, "crossSpectraAvg");
%!     sorvel_check_close (s.C1, C1, "crossSpectraOneSided");
%!     sorvel_check_close (s.coh, abs (C1) .^ 2 ./ (A1(:, r) .* A1), "coherence");
%!     sorvel_check_close (s.H, (C1 ./ A1(:, r) + A1 ./ conj (C1)) / 2, "H3");
%!   endfor
%!   ## The mirrored half is the exact conjugate of the lower half, -0.0 included.
%!   up = M:-1:floor (M / 2) + 2;  low = 2:numel (up) + 1;
%!   re = real (s.X); im = imag (s.X);
%!   assert (re(up, :), re(low, :));
%!   assert (im(up, :), -im(low, :));
%!   assert (signbit (im(up, :)), ! signbit (im(low, :)));
%! endfor
%! ## An exact +0.0 imaginary part becomes -0.0 in the mirror.
%! M = 8; s = fresh (M, 1, 5);
%! vkdft_25D (ones (M, 1), s.X, s.A1, s.P, s.G, s.S, s.C1, 1, uint32 (1));
%! im = imag (s.X);
%! assert (signbit (im(6:8)), ! signbit (im(4:-1:2)));

## Coherence and H1 of the reference layout, averaged linearly over blocks,
## equal the signal package's Welch estimates with a rectangular window, no
## overlap and no detrending.
%!test
%! M = 64; N = 3; L = M / 2 + 1; r = 2; K = 12;
%! x = randn (M * K, N);
%! x(:, 3) = filter ([1 0.5 0.25], 1, x(:, 2)) + 0.3 * x(:, 3);
%! s = fresh (M, N, L);
%! for k = 1:K
%!   vkdft_25D (x((k - 1) * M + (1:M), :), s.X, s.A1, s.P, s.G, s.S, s.C1, 1 / k, ...
%!              uint32 (r), uint8 (1), s.H, s.coh);
%! endfor
%! for ch = [1 3]
%!   c = mscohere (x(:, r), x(:, ch), rectwin (M), 0, M, 1, "none");
%!   t = tfestimate (x(:, r), x(:, ch), rectwin (M), 0, M, 1, "none");
%!   sorvel_check_close (s.coh(:, ch), c, sprintf ("coherence of channel %d", ch));
%!   sorvel_check_close (s.H(:, ch), t, sprintf ("H1 of channel %d", ch));
%! endfor

## Each estimator on its own; types 0, 4 and 5 write coherence but leave
## frfResult as it was.
%!test
%! M = 32; N = 3; L = 17; r = 3;
%! x = randn (M, N);
%! X = fft (x) / M;
%! C1 = sorvel_one_sided (conj (X(:, r)) .* X, L);
%! A = sorvel_one_sided (abs (X) .^ 2, L);
%! want = {C1 ./ A(:, r), A ./ conj(C1)};
%! want{3} = (want{1} + want{2}) / 2;
%! for type = 0:5
%!   s = fresh (M, N, L);
%!   s.H = complex (7 * ones (L, N), -7);
%!   vkdft_25D (x, s.X, s.A1, s.P, s.G, s.S, s.C1, 1, uint32 (r), uint8 (type), s.H, s.coh);
%!   sorvel_check_close (s.coh, abs (C1) .^ 2 ./ (A(:, r) .* A), "coherence");
%!   if (type >= 1 && type <= 3)
%!     sorvel_check_close (s.H, want{type}, sprintf ("estimator %d", type));
%!   else
%!     assert (s.H, complex (7 * ones (L, N), -7));
%!   endif
%! endfor

## Closed forms of single blocks.
%!test
%! M = 16; L = M / 2 + 1;
%! n = (0:M-1)';
%! ## impulse, constant, cosine on bin 3, alternating signs (the Nyquist line)
%! x = [(n == 0), 2.5 * ones(M, 1), cos(2 * pi * 3 * n / M), (-1) .^ n];
%! s = fresh (M, 4, L);
%! vkdft_25D (x, s.X, s.A1, s.P, s.G, s.S, s.C1, 1, uint32 (1));
%! tol = 1e-15;
%! assert (s.X(:, 1), complex (ones (M, 1) / M), tol);
%! assert (s.P(:, 1), [1; 2 * ones(L - 1, 1)] / M ^ 2, tol);
%! assert (s.X(:, 2), complex ([2.5; zeros(M - 1, 1)]), tol);
%! assert (s.P(1, 2), 2.5 ^ 2, tol);
%! X3 = zeros (M, 1); X3([4, M - 2]) = 0.5;
%! assert (s.X(:, 3), complex (X3), tol);
%! P3 = zeros (L, 1); P3(4) = 0.5;
%! assert (s.P(:, 3), P3, tol);
%! assert (s.X(:, 4), complex ((1:M)' == M / 2 + 1), tol);
%! assert (s.P(L, 4), 2, tol);          # the Nyquist line is doubled like any other
%! assert (s.C1(L, 4) == 2 * s.S(L, 4));
%! ## The block mean is line 1; M = 1 and M = 3.
%! y = randn (5, 2);
%! t = fresh (5, 2, 3);
%! vkdft_25D (y, t.X, t.A1, t.P, t.G, t.S, t.C1, 1, uint32 (1));
%! assert (real (t.X(1, :)), mean (y), 1e-15);
%! assert (t.X(4:5, :), conj (t.X(3:-1:2, :)));
%! t = fresh (1, 2, 1);
%! vkdft_25D ([3 -0.5], t.X, t.A1, t.P, t.G, t.S, t.C1, 1, uint32 (2));
%! assert (t.X, complex ([3 -0.5]));
%! assert (t.P, [9 0.25]);
%! t = fresh (3, 1, 2);
%! vkdft_25D ([1; 2; 4], t.X, t.A1, t.P, t.G, t.S, t.C1, 1, uint32 (1));
%! assert (t.X(3), conj (t.X(2)));
%! sorvel_check_close (t.X, fft ([1; 2; 4]) / 3, "M = 3");

## L = 1 keeps only the DC line in the one-sided arrays; the two-sided ones
## still cover every line.
%!test
%! M = 8; N = 2; x = randn (M, N);
%! s = fresh (M, N, 1);
%! s.S = complex (randn (M, N), randn (M, N));
%! S0 = s.S + 0;
%! vkdft_25D (x, s.X, s.A1, s.P, s.G, s.S, s.C1, 0.5, uint32 (2), uint8 (2), s.H, s.coh);
%! X = fft (x) / M;
%! sorvel_check_close (s.P, abs (X(1, :)) .^ 2, "L = 1 power");
%! assert (s.C1, s.S(1, :));
%! sorvel_check_close (s.G, abs (X) .^ 2 / 2, "autoSpectraAvg");
%! sorvel_check_close (s.S, S0 - 0.5 * (S0 - conj (X(:, 2)) .* X), "crossSpectraAvg");

## With 9, 10 or 11 inputs the optional step is skipped and inputs 10 and 11
## are never read; inputs after the twelfth are ignored.
%!test
%! M = 8; N = 2; L = 5; x = randn (M, N);
%! for extra = 0:2
%!   s = fresh (M, N, L);
%!   args = {"not read", "at all"}(1:extra);
%!   vkdft_25D (x, s.X, s.A1, s.P, s.G, s.S, s.C1, 1, uint32 (1), args{:});
%!   sorvel_check_close (s.X, fft (x) / M, "blockSpectra");
%! endfor
%! s = fresh (M, N, L);
%! vkdft_25D (x, s.X, s.A1, s.P, s.G, s.S, s.C1, 1, uint32 (1), uint8 (1), s.H, s.coh, "ignored");
%! assert (all (s.coh(:) != 0));

## The reference column against itself: coherence and every estimate are 1
## up to the last bits when the averages start from zero.
%!test
%! M = 32; N = 3; L = 17; r = 2;
%! for type = 1:3
%!   s = fresh (M, N, L);
%!   for k = 1:3
%!     vkdft_25D (randn (M, N), s.X, s.A1, s.P, s.G, s.S, s.C1, 1 / k, uint32 (r), ...
%!                uint8 (type), s.H, s.coh);
%!   endfor
%!   assert (s.coh(:, r), ones (L, 1), 1e-14);
%!   assert (s.H(:, r), complex (ones (L, 1)), 1e-14);
%!   assert (abs (imag (s.S(:, r))) <= 1e-15 * abs (real (s.S(:, r))));
%! endfor

## The running average is y - a (y - new), the difference first: a = 0 keeps
## finite averages, a = 1 on zeros gives the new block, a large average loses
## a small new value, and Inf or NaN turns and stays NaN even for a = 0.
%!test
%! M = 8; N = 2; L = 5; x = randn (M, N);
%! s = fresh (M, N, L);
%! s.A1(:) = 3; s.G(:) = 2; s.S(:) = complex (1, -1);
%! vkdft_25D (x, s.X, s.A1, s.P, s.G, s.S, s.C1, 0, uint32 (1));
%! assert (s.A1, 3 * ones (L, N)); assert (s.G, 2 * ones (M, N));
%! assert (s.S, complex (ones (M, N), -1));
%! assert (s.C1, complex ([1, 1; 2 * ones(L - 1, 2)], -[1, 1; 2 * ones(L - 1, 2)]));
%! s = fresh (M, N, L);
%! vkdft_25D (x, s.X, s.A1, s.P, s.G, s.S, s.C1, 1, uint32 (2));
%! assert (s.A1, s.P); assert (s.G, real (s.X) .^ 2 + imag (s.X) .^ 2);
%! s = fresh (M, 1, L);
%! s.A1(1) = 1e10;
%! vkdft_25D (1e-5 * ones (M, 1), s.X, s.A1, s.P, s.G, s.S, s.C1, 1, uint32 (1));
%! assert (s.P(1), 1e-10, 1e-24);
%! assert (s.A1(1), 0);
%! s = fresh (M, N, L);
%! s.A1(2, 1) = Inf; s.G(3, 2) = NaN; s.S(4, 1) = complex (0, Inf);
%! for a = [0 1 0.5]
%!   vkdft_25D (x, s.X, s.A1, s.P, s.G, s.S, s.C1, a, uint32 (1));
%!   assert (isnan (s.A1(2, 1)) && isnan (s.G(3, 2)) && isnan (s.S(4, 1)));
%!   assert (nnz (isnan (s.A1)) == 1 && nnz (isnan (s.G)) == 1 && nnz (isnan (s.S)) == 1);
%! endfor

## Line 1 of a one-sided array is doubled, then halved: where doubling
## overflows it is infinite, not the two-sided value.
%!test
%! M = 8; N = 2; L = 4;
%! x = [1e154 * ones(M, 1), randn(M, 1)];
%! s = fresh (M, N, L);
%! s.S(1, :) = complex (1.5e308, -1.5e308);
%! vkdft_25D (x, s.X, s.A1, s.P, s.G, s.S, s.C1, 0, uint32 (2));
%! assert (s.S(1, :), repmat (complex (1.5e308, -1.5e308), 1, N));
%! assert (s.C1(1, :), repmat (complex (Inf, -Inf), 1, N));
%! assert (abs (s.X(1, 1)) ^ 2 < realmax);   # the DC power itself is finite
%! assert (s.P(1, 1), Inf);

## Zero denominators give IEEE infinities and NaNs.  With a = 0 the averages
## keep what they hold: a silent reference (A1(:, r) = 0) beside a cross
## column of real ones (channel 2) and a zero cross column (channel 3).
%!test
%! M = 8; N = 3; L = 5; r = 1;
%! x = randn (M, N);
%! for type = 1:3
%!   s = fresh (M, N, L);
%!   s.A1 = [zeros(L, 1), ones(L, 2)];
%!   s.S = complex ([zeros(M, 1), ones(M, 1), zeros(M, 1)]);
%!   vkdft_25D (x, s.X, s.A1, s.P, s.G, s.S, s.C1, 0, uint32 (r), uint8 (type), s.H, s.coh);
%!   assert (s.coh(:, 2), Inf (L, 1));
%!   assert (all (isnan (s.coh(:, [1 3]))(:)));
%!   assert (all (isnan (s.H(:, 3))));              # 0/0 in every estimator
%!   h = s.H(:, 2);
%!   if (type == 2)
%!     assert (real (h), [1; 0.5 * ones(L - 1, 1)]);
%!     assert (imag (h), zeros (L, 1));
%!   else
%!     assert (real (h), Inf (L, 1));               # 1/0 in H1
%!     assert (all (isnan (imag (h))));             # 0/0 in H1
%!   endif
%! endfor

## N = 0 and M = 0 leave every array as it was, however large the arrays
## are (with no channel the reference is not range-checked); L = 0 still
## moves the two-sided arrays.
%!test
%! s = sorvel_sentinels (fresh (8, 2, 5));
%! old = sorvel_copy (s);
%! vkdft_25D (zeros (8, 0), s.X, s.A1, s.P, s.G, s.S, s.C1, 1, uint32 (7), uint8 (1), s.H, s.coh);
%! assert (s, old);
%! s.A1 = zeros (0, 2);
%! old = sorvel_copy (s);
%! vkdft_25D (zeros (0, 2), s.X, s.A1, s.P, s.G, s.S, s.C1, 1, uint32 (1), uint8 (3), s.H, s.coh);
%! assert (s, old);
%! s = fresh (8, 2, 0);
%! x = randn (8, 2);
%! vkdft_25D (x, s.X, s.A1, s.P, s.G, s.S, s.C1, 1, uint32 (2), uint8 (3), s.H, s.coh);
%! sorvel_check_close (s.X, fft (x) / 8, "blockSpectra");
%! sorvel_check_close (s.S, conj (s.X(:, 2)) .* s.X, "crossSpectraAvg");

## Bad input raises the kernel's error and leaves every array unchanged.
%!test
%! M = 8; N = 3; L = 5;
%! s = fresh (M, N, L);
%! x = randn (M, N);
%! s.A1(:) = 4; s.S(:) = complex (1, 2); s.coh(:) = 9; s.X(:) = complex (3, 3);
%! good = {x, s.X, s.A1, s.P, s.G, s.S, s.C1, 0.5, uint32(2), uint8(3), s.H, s.coh};
%! bad = {
%!   "missing_input", {good{1:8}}
%!   "type_error",    {single(x), good{2:end}}
%!   "type_error",    {complex(x), good{2:end}}
%!   "type_error",    {good{1}, zeros(M, N), good{3:end}}
%!   "type_error",    {good{1:2}, complex(zeros(L, N)), good{4:end}}
%!   "type_error",    {good{1:5}, zeros(M, N), good{7:end}}
%!   "type_error",    {good{1:7}, "w", good{9:end}}
%!   "type_error",    {good{1:8}, int32(2), good{10:end}}
%!   "type_error",    {good{1:9}, 3, good{11:end}}
%!   "type_error",    {good{1:10}, zeros(L, N), good{12}}
%!   "type_error",    {good{1:11}, complex(zeros(L, N))}
%!   "size_error",    {good{1}, complex(zeros(M-1, N)), good{3:end}}
%!   "size_error",    {good{1:3}, zeros(L, N-1), good{5:end}}
%!   "size_error",    {good{1:4}, zeros(M, N-1), good{6:end}}
%!   "size_error",    {good{1:5}, complex(zeros(M, N-1)), good{7:end}}
%!   "size_error",    {good{1:6}, complex(zeros(L-1, N)), good{8:end}}
%!   "type_error",    {good{1:7}, [], good{9:end}}
%!   "size_error",    {good{1:8}, zeros(1, 0, "uint32"), good{10:end}}
%!   "size_error",    {good{1:9}, zeros(1, 0, "uint8"), good{11:end}}
%!   "size_error",    {good{1:10}, complex(zeros(L, N-1)), good{12}}
%!   "size_error",    {good{1:11}, zeros(L-1, N)}
%!   "line_count",    {good{1:2}, zeros(M+1, N), good{4:end}}
%!   "channel_range", {good{1:8}, uint32(0), good{10:end}}
%!   "channel_range", {good{1:8}, uint32(4), good{10:end}}
%!   "channel_range", {good{1:8}, uint32(4), good{10}}
%!   "channel_range", {good{1:8}, intmax("uint32"), good{10:end}}
%! };
%! sorvel_check_bad_inputs ("vkdft_25D", bad);
