## vk_FRF_25D as the application calls it: cross-spectra of every channel
## against one reference and the auto-spectra in, coherence and one estimate
## per channel written into the caller's arrays.  Compared with plain Octave
## arithmetic and with the signal package's estimators.

%!function s = outputs (M, N, L)
%!  s.W = complex (zeros (M, N));
%!  s.R = complex (zeros (L, N));
%!  s.coh = zeros (L, N);
%!endfunction

## Column k of G is the average of conj(X_r) X_k.
%!function H = estimate (G, A, type, r)
%!  switch (type)
%!    case 1
%!      H = G ./ A(:, r);
%!    case 2
%!      H = A ./ conj (G);
%!    case 3
%!      H = (G ./ A(:, r) + A ./ conj (G)) / 2;
%!  endswitch
%!endfunction

## Every estimator on all M lines into frfWork, lines 1..L into frfResult,
## coherence on lines 1..L.
%!test
%! M = 12; N = 4; L = 7; r = 3;
%! G = complex (randn (M, N), randn (M, N));
%! A = 0.5 + rand (M, N);
%! coh = abs (G(1:L, :)) .^ 2 ./ (A(1:L, r) .* A(1:L, :));
%! for type = 1:3
%!   s = outputs (M, N, L);
%!   vk_FRF_25D (G, A, s.W, s.R, s.coh, uint8 (type), uint32 (r));
%!   sorvel_check_close_each (s.W, estimate (G, A, type, r), sprintf ("frfWork, type %d", type));
%!   assert (s.R, s.W(1:L, :));
%!   sorvel_check_close_each (s.coh, coh, sprintf ("coherence, type %d", type));
%! endfor
%! ## H2 divides by the conjugate of the stored column, not by the column.
%! s = outputs (M, N, L);
%! vk_FRF_25D (G, A, s.W, s.R, s.coh, uint8 (2), uint32 (r));
%! assert (max (abs (s.W(:) - (A ./ G)(:))) > 0.1);

## Against the signal package on random multi-block data (rectangular window,
## no overlap, no detrend), averages with a = 1/k, reference channel 2:
## coherence (mscohere), H1 (tfestimate), H2 (pwelch over cpsd) and H3.  The
## package doubles every line but DC and Nyquist; two-sided averages and
## their one-sided copies (Nyquist doubled too) give the same ratios.
%!test
%! M = 32; K = 12; N = 3; L = M / 2 + 1; r = 2;
%! u = randn (M * K, 1);
%! x = [filter([1 -0.4], 1, u) + 0.2 * randn(M * K, 1), u, randn(M * K, 1) - 1];
%! G2 = complex (zeros (M, N)); A2 = zeros (M, N);
%! for k = 1:K
%!   X = fft (x((k - 1) * M + (1:M), :)) / M;
%!   A2 = A2 - (A2 - abs (X) .^ 2) / k;
%!   G2 = G2 - (G2 - conj (X(:, r)) .* X) / k;
%! endfor
%! win = rectwin (M);
%! for kind = 1:2
%!   if (kind == 1)
%!     G = G2; A = A2;
%!   else
%!     G = sorvel_one_sided (G2, L); A = sorvel_one_sided (A2, L);
%!   endif
%!   for type = 1:3
%!     s = outputs (rows (G), N, L);
%!     vk_FRF_25D (G, A, s.W, s.R, s.coh, uint8 (type), uint32 (r));
%!     for k = 1:N
%!       sorvel_check_close_each (s.coh(:, k), mscohere (x(:, r), x(:, k), win, 0, M, "none"), "mscohere");
%!       h1 = tfestimate (x(:, r), x(:, k), win, 0, M, "none");
%!       h2 = pwelch (x(:, k), win, 0, M, "none") ./ cpsd (x(:, k), x(:, r), win, 0, M, "none");
%!       want = {h1, h2, (h1 + h2) / 2}{type};
%!       sorvel_check_close_each (s.R(:, k), want, sprintf ("kind %d, type %d, channel %d", kind, type, k));
%!     endfor
%!   endfor
%! endfor

## Types other than 1 to 3 (4 included) run no estimator: coherence is
## written, frfWork keeps its contents and frfResult receives its old lines.
%!test
%! M = 9; N = 3; L = 4; r = 1;
%! G = complex (randn (M, N), randn (M, N));
%! A = 1 + rand (M, N);
%! for type = [0 4 255]
%!   s = outputs (M, N, L);
%!   s.W = complex (randn (M, N), randn (M, N));
%!   old = s.W + 0;
%!   vk_FRF_25D (G, A, s.W, s.R, s.coh, uint8 (type), uint32 (r));
%!   assert (s.W, old);
%!   assert (s.R, old(1:L, :));
%!   sorvel_check_close_each (s.coh, abs (G(1:L, :)) .^ 2 ./ (A(1:L, r) .* A(1:L, :)), "coherence");
%! endfor

## Only element 1 of refChannel is read, and H2 does not use it at all.
%!test
%! M = 8; N = 3;
%! G = complex (randn (M, N), randn (M, N));
%! A = 1 + rand (M, N);
%! a = outputs (M, N, M); b = outputs (M, N, M); c = outputs (M, N, M);
%! vk_FRF_25D (G, A, a.W, a.R, a.coh, uint8 (2), uint32 (1));
%! vk_FRF_25D (G, A, b.W, b.R, b.coh, uint8 (2), uint32 (3));
%! vk_FRF_25D (G, A, c.W, c.R, c.coh, uint8 (2), uint32 ([3 4000000000]));
%! assert (b.W, a.W);
%! assert (any (b.coh(:) != a.coh(:)));
%! assert ({c.W, c.coh}, {b.W, b.coh});

## The reference against itself, its column equal to its auto-spectrum:
## coherence 1 and every estimate exactly 1 + 0i.
%!test
%! M = 16; N = 3; r = 2;
%! G = complex (randn (M, N), randn (M, N));
%! A = 1 + rand (M, N);
%! G(:, r) = A(:, r);
%! for type = 1:3
%!   s = outputs (M, N, M);
%!   vk_FRF_25D (G, A, s.W, s.R, s.coh, uint8 (type), uint32 (r));
%!   assert (real (s.W(:, r)), ones (M, 1));
%!   assert (imag (s.W(:, r)), zeros (M, 1));
%!   assert (! any (signbit (imag (s.W(:, r)))));
%!   assert (s.coh(:, r), ones (M, 1));
%! endfor

## L = M: frfResult is an exact copy of frfWork.  L = 0: coherence and
## frfResult are empty and frfWork is still filled.  N = 0: nothing is
## written, however large the arrays are.
%!test
%! M = 6; N = 3;
%! G = complex (randn (M, N), randn (M, N));
%! A = 1 + rand (M, N);
%! s = outputs (M, N, M);
%! vk_FRF_25D (G, A, s.W, s.R, s.coh, uint8 (3), uint32 (1));
%! assert (s.R, s.W);
%! s = outputs (M, N, 0);
%! vk_FRF_25D (G, A, s.W, s.R, s.coh, uint8 (1), uint32 (2));
%! sorvel_check_close_each (s.W, G ./ A(:, 2), "frfWork with L = 0");
%! t = sorvel_sentinels (outputs (M, 2, 2));
%! old = sorvel_copy (t);
%! vk_FRF_25D (complex (ones (M, 0), 1), A, t.W, t.R, t.coh, uint8 (1), uint32 (7));
%! assert (t, old);

## Bad input raises the kernel's error and leaves every array unchanged.
%!test
%! M = 5; N = 2; L = 3;
%! G = complex (randn (M, N), randn (M, N));
%! A = 1 + rand (M, N);
%! t = uint8 (3); r = uint32 (2);
%! cases = {
%!   "missing_input", @(W, R, C) vk_FRF_25D (G, A, W, R, C, t)
%!   "type_error",    @(W, R, C) vk_FRF_25D (real (G), A, W, R, C, t, r)
%!   "type_error",    @(W, R, C) vk_FRF_25D (G, complex (A, 1), W, R, C, t, r)
%!   "type_error",    @(W, R, C) vk_FRF_25D (G, A, real (W), R, C, t, r)
%!   "type_error",    @(W, R, C) vk_FRF_25D (G, A, W, real (R), C, t, r)
%!   "type_error",    @(W, R, C) vk_FRF_25D (G, A, W, R, single (C), t, r)
%!   "type_error",    @(W, R, C) vk_FRF_25D (G, A, W, R, C, 3, r)
%!   "type_error",    @(W, R, C) vk_FRF_25D (G, A, W, R, C, t, 2)
%!   "size_error",    @(W, R, C) vk_FRF_25D (G, A(1:M - 1, :), W, R, C, t, r)
%!   "size_error",    @(W, R, C) vk_FRF_25D (G, A, W(:, 1), R, C, t, r)
%!   "size_error",    @(W, R, C) vk_FRF_25D (G, A, W, R, C(:, 1), t, r)
%!   "size_error",    @(W, R, C) vk_FRF_25D (G, A, W, R, C, uint8 ([]), r)
%!   "size_error",    @(W, R, C) vk_FRF_25D (G, A, W, R, C, t, uint32 ([]))
%!   "line_count",    @(W, R, C) vk_FRF_25D (G, A, W, complex (zeros (M + 1, N)), C, t, r)
%!   "channel_range", @(W, R, C) vk_FRF_25D (G, A, W, R, C, t, uint32 (0))
%!   "channel_range", @(W, R, C) vk_FRF_25D (G, A, W, R, C, t, uint32 (N + 1))
%!   "channel_range", @(W, R, C) vk_FRF_25D (G, A, W, R, C, t, uint32 (2^31 + 1))
%! };
%! filled = @() {complex(randn(M, N), randn(M, N)), complex(randn(L, N), randn(L, N)), ...
%!               randn(L, N)};
%! sorvel_check_bad_calls ("vk_FRF_25D", cases, filled);
