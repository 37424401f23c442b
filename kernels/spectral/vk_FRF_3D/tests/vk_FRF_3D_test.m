## vk_FRF_3D as the application calls it: averaged spectra in, coherence and
## one estimate for every channel pair written into the caller's arrays.
## Compared with plain Octave arithmetic, with the signal package's
## estimators, and with the coherence and FRF step of vkdft_3D.

%!function s = outputs (M, N, L)
%!  s.W = complex (zeros (M, N, N));
%!  s.R = complex (zeros (L, N, N));
%!  s.coh = zeros (L, N, N);
%!endfunction

## The estimates of every pair (i, j) in plain Octave arithmetic:
## element (f, i, j) of G is the average of conj(X_i) X_j.
%!function H = estimate (G, A, type, r)
%!  [M, N] = size (A);
%!  Aj = reshape (A, M, 1, N);
%!  switch (type)
%!    case 1
%!      H = G ./ A;
%!    case 2
%!      H = Aj ./ permute (G, [1 3 2]);
%!    case 3
%!      H = (G ./ A + Aj ./ permute (G, [1 3 2])) / 2;
%!    case 4
%!      g = squeeze (G(:, r, :));
%!      H = reshape (g, M, 1, N) ./ reshape (g, M, N, 1);
%!  endswitch
%!endfunction

%!function [G, A] = averages (x, M)
%!  ## Running averages with a = 1/k over the blocks of x.
%!  [T, N] = size (x);
%!  G = complex (zeros (M, N, N));
%!  A = zeros (M, N);
%!  for k = 1:T/M
%!    X = fft (x((k - 1) * M + (1:M), :)) / M;
%!    a = 1 / k;
%!    A = A - a * (A - abs (X) .^ 2);
%!    G = G - a * (G - sorvel_full_matrix_ref (X));
%!  endfor
%!endfunction

## Every estimator on a cross matrix that is not Hermitian (so that H2 must
## take the transposed element as stored), all M lines into frfWork, lines
## 1..L into frfResult, coherence on lines 1..L.
%!test
%! M = 12; N = 3; L = 7;
%! G = complex (randn (M, N, N), randn (M, N, N));
%! A = 0.5 + rand (M, N);
%! coh = abs (G(1:L, :, :)) .^ 2 ./ (A(1:L, :) .* reshape (A(1:L, :), L, 1, N));
%! for type = 1:4
%!   s = outputs (M, N, L);
%!   vk_FRF_3D (G, A, s.W, s.R, s.coh, uint8 (type), uint32 ([77 2]));
%!   want = estimate (G, A, type, 2);
%!   sorvel_check_close_each (s.W, want, sprintf ("frfWork, type %d", type));
%!   assert (s.R, s.W(1:L, :, :));
%!   sorvel_check_close_each (s.coh, coh, sprintf ("coherence, type %d", type));
%! endfor
%! ## H2 is not A(j) G(i, j) / |G(i, j)|^2 on this input.
%! s = outputs (M, N, L);
%! vk_FRF_3D (G, A, s.W, s.R, s.coh, uint8 (2), uint32 (1));
%! assert (max (abs (s.W(:) - (reshape (A, M, 1, N) .* G ./ abs (G) .^ 2)(:))) > 0.1);

## Against the signal package on random multi-block data (rectangular window,
## no overlap, no detrend): coherence (mscohere), H1 (tfestimate), H2 and Hr
## (cpsd and pwelch).  The package doubles every line but DC and Nyquist;
## both our two-sided averages and their one-sided copies (Nyquist doubled
## too) give the same ratios.
%!test
%! M = 32; K = 12; N = 3; L = M / 2 + 1;
%! u = randn (M * K, 1);
%! x = [u, filter([1 0.5], [1 -0.3], u) + 0.3 * randn(M * K, 1), randn(M * K, 1) + 2];
%! [G2, A2] = averages (x, M);
%! win = rectwin (M);
%! for kind = 1:2
%!   if (kind == 1)
%!     G = G2; A = A2;
%!   else
%!     G = sorvel_one_sided (G2, L); A = sorvel_one_sided (A2, L);
%!   endif
%!   for type = 1:4
%!     s = outputs (rows (G), N, L);
%!     vk_FRF_3D (G, A, s.W, s.R, s.coh, uint8 (type), uint32 ([1 3]));
%!     for i = 1:N
%!       for j = 1:N
%!         if (type == 1)
%!           sorvel_check_close_each (s.coh(:, i, j), mscohere (x(:, i), x(:, j), win, 0, M, "none"), "mscohere");
%!         endif
%!         switch (type)
%!           case 1
%!             want = tfestimate (x(:, i), x(:, j), win, 0, M, "none");
%!           case 2
%!             want = pwelch (x(:, j), win, 0, M, "none") ./ cpsd (x(:, j), x(:, i), win, 0, M, "none");
%!           case 3
%!             want = (tfestimate (x(:, i), x(:, j), win, 0, M, "none") + ...
%!                     pwelch (x(:, j), win, 0, M, "none") ./ cpsd (x(:, j), x(:, i), win, 0, M, "none")) / 2;
%!           case 4
%!             want = cpsd (x(:, 3), x(:, j), win, 0, M, "none") ./ cpsd (x(:, 3), x(:, i), win, 0, M, "none");
%!         endswitch
%!         sorvel_check_close_each (s.R(:, i, j), want, sprintf ("kind %d, type %d, pair (%d, %d)", kind, type, i, j));
%!       endfor
%!     endfor
%!   endfor
%! endfor

## Fed with vkdft_3D's one-sided cross matrix and power average, vk_FRF_3D
## reproduces that kernel's slice (:, r1, :) of coherence and frfResult bit
## for bit, for every estimator.
%!test
%! M = 64; N = 4; L = 33; r = uint32 ([2 4]);
%! x = randn (M * 5, N);
%! for type = 1:4
%!   X = complex (zeros (M, N)); P1 = zeros (L, N); P = zeros (L, N); G = zeros (M, N);
%!   S = complex (zeros (M, N, N)); C = complex (zeros (L, N, N));
%!   H = complex (zeros (L, N, N)); coh = zeros (L, N, N);
%!   for k = 1:5
%!     vkdft_3D (x((k - 1) * M + (1:M), :), X, P1, P, G, S, C, 1 / k, r, uint8 (type), H, coh);
%!   endfor
%!   s = outputs (L, N, L);
%!   vk_FRF_3D (C, P1, s.W, s.R, s.coh, uint8 (type), r);
%!   assert (s.coh(:, r(1), :), coh(:, r(1), :));
%!   assert (s.R(:, r(1), :), H(:, r(1), :));
%! endfor

## Types other than 1 to 4 run no estimator: coherence is written, frfWork
## keeps its contents and frfResult receives its old lines 1..L.
%!test
%! M = 9; N = 2; L = 4;
%! G = complex (randn (M, N, N), randn (M, N, N));
%! A = 1 + rand (M, N);
%! for type = [0 5 255]
%!   s = outputs (M, N, L);
%!   s.W = complex (randn (M, N, N), randn (M, N, N));
%!   old = s.W + 0;
%!   vk_FRF_3D (G, A, s.W, s.R, s.coh, uint8 (type), uint32 ([0 0]));
%!   assert (s.W, old);
%!   assert (s.R, old(1:L, :, :));
%!   sorvel_check_close_each (s.coh, abs (G(1:L, :, :)) .^ 2 ./ (A(1:L, :) .* reshape (A(1:L, :), L, 1, N)), "coherence");
%! endfor

## L = M: frfResult is an exact copy of frfWork.  L = 0: coherence and
## frfResult are empty and frfWork is still filled.  N = 0: nothing is
## written, however large the arrays are.
%!test
%! M = 6; N = 3;
%! G = complex (randn (M, N, N), randn (M, N, N));
%! A = 1 + rand (M, N);
%! s = outputs (M, N, M);
%! vk_FRF_3D (G, A, s.W, s.R, s.coh, uint8 (3), uint32 (1));
%! assert (s.R, s.W);
%! s = outputs (M, N, 0);
%! vk_FRF_3D (G, A, s.W, s.R, s.coh, uint8 (1), uint32 (1));
%! sorvel_check_close_each (s.W, G ./ A, "frfWork with L = 0");
%! t = sorvel_sentinels (outputs (M, 2, 2));
%! old = sorvel_copy (t);
%! vk_FRF_3D (G, ones (M, 0), t.W, t.R, t.coh, uint8 (4), uint32 ([5 5]));
%! assert (t, old);

## Hr reads element 2 of refChannel only; on the diagonal it is 1.
%!test
%! M = 10; N = 3;
%! G = complex (randn (M, N, N), randn (M, N, N));
%! A = 1 + rand (M, N);
%! a = outputs (M, N, M); b = outputs (M, N, M);
%! vk_FRF_3D (G, A, a.W, a.R, a.coh, uint8 (4), uint32 ([1 3]));
%! vk_FRF_3D (G, A, b.W, b.R, b.coh, uint8 (4), uint32 ([4000000000 3 9]));
%! assert (b.W, a.W);
%! for i = 1:N
%!   assert (a.W(:, i, i), complex (ones (M, 1), 0), 4 * eps);
%! endfor

## Bad input raises the kernel's error and leaves every array unchanged.
%!test
%! M = 5; N = 2; L = 3;
%! G = complex (randn (M, N, N), randn (M, N, N));
%! A = 1 + rand (M, N);
%! t = uint8 (4); r = uint32 ([1 2]);
%! cases = {
%!   "missing_input", @(W, R, C) vk_FRF_3D (G, A, W, R, C, t)
%!   "type_error",    @(W, R, C) vk_FRF_3D (real (G), A, W, R, C, t, r)
%!   "type_error",    @(W, R, C) vk_FRF_3D (G, complex (A, 1), W, R, C, t, r)
%!   "type_error",    @(W, R, C) vk_FRF_3D (G, A, real (W), R, C, t, r)
%!   "type_error",    @(W, R, C) vk_FRF_3D (G, A, W, R, single (C), t, r)
%!   "type_error",    @(W, R, C) vk_FRF_3D (G, A, W, R, C, 4, r)
%!   "type_error",    @(W, R, C) vk_FRF_3D (G, A, W, R, C, t, [1 2])
%!   "type_error",    @(W, R, C) vk_FRF_3D (G, A, W, R, C, uint8 (1), int32 ([1 2]))
%!   "size_error",    @(W, R, C) vk_FRF_3D (G(:, :, 1), A, W, R, C, t, r)
%!   "size_error",    @(W, R, C) vk_FRF_3D (G, A, W(:, 1:3), R, C, t, r)
%!   "size_error",    @(W, R, C) vk_FRF_3D (G, A, W, R(:, 1:3), C, t, r)
%!   "size_error",    @(W, R, C) vk_FRF_3D (G, A, W, R, C(:, 1:3), t, r)
%!   "size_error",    @(W, R, C) vk_FRF_3D (G, A, W, R, C, uint8 ([]), r)
%!   "size_error",    @(W, R, C) vk_FRF_3D (G, A, W, R, C, t, uint32 (1))
%!   "size_error",    @(W, R, C) vk_FRF_3D (G, A(1:M - 1, :), W, R, C, t, r)
%!   "line_count",    @(W, R, C) vk_FRF_3D (G, A, W, R, zeros (M + 1, N * N), t, r)
%!   "channel_range", @(W, R, C) vk_FRF_3D (G, A, W, R, C, t, uint32 ([1 0]))
%!   "channel_range", @(W, R, C) vk_FRF_3D (G, A, W, R, C, t, uint32 ([1 N + 1]))
%!   "channel_range", @(W, R, C) vk_FRF_3D (G, A, W, R, C, t, uint32 ([1 2^31 + 1]))
%! };
%! filled = @() {complex(randn(M, N, N), randn(M, N, N)), complex(randn(L, N, N), randn(L, N, N)), ...
%!               randn(L, N, N)};
%! sorvel_check_bad_calls ("vk_FRF_3D", cases, filled);
