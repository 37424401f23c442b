## vkdft_3D as the application calls it: one call per block, results in the
## caller's arrays, compared with Octave's own fft and plain arithmetic.

%!function s = fresh (M, N, L)
%!  s.X = complex (zeros (M, N));
%!  s.P1 = zeros (L, N);
%!  s.P = zeros (L, N);
%!  s.G = zeros (M, N);
%!  s.S = complex (zeros (M, N, N));
%!  s.C = complex (zeros (L, N, N));
%!  s.H = complex (zeros (L, N, N));
%!  s.coh = zeros (L, N, N);
%!endfunction

## Several blocks with a = 1/k: every output against fft and plain arithmetic.
%!test
%! M = 64; N = 4; L = 33; r1 = 2;
%! s = fresh (M, N, L);
%! X = zeros (M, N); P1 = zeros (L, N); G = zeros (M, N); S = zeros (M, N, N);
%! for k = 1:4
%!   x = randn (M, N) + (k - 2);
%!   a = 1 / k;
%!   vkdft_3D (x, s.X, s.P1, s.P, s.G, s.S, s.C, a, uint32 (r1), uint8 (3), s.H, s.coh);
%!   Xk = fft (x) / M;
%!   P = sorvel_one_sided (abs (Xk) .^ 2, L);
%!   P1 = P1 - a * (P1 - P);
%!   G = G - a * (G - abs (Xk) .^ 2);
%!   S = S - a * (S - sorvel_full_matrix_ref (Xk));
%!   sorvel_check_close (s.X, Xk, "blockSpectra");
%!   sorvel_check_close (s.P, P, "powerSpectra");
%!   sorvel_check_close (s.P1, P1, "powerSpectraAvg");
%!   sorvel_check_close (s.G, G, "autoSpectraAvg");
%!   sorvel_check_close (s.S, S, "crossSpectraAvg");
%!   C = sorvel_one_sided (S, L);
%!   sorvel_check_close (s.C, C, "crossSpectraOneSided");
%!   coh = abs (squeeze (C(:, r1, :))) .^ 2 ./ (P1 .* P1(:, r1));
%!   sorvel_check_close (squeeze (s.coh(:, r1, :)), coh, "coherence");
%!   H1 = squeeze (C(:, r1, :)) ./ P1(:, r1);
%!   H2 = P1 ./ squeeze (C(:, :, r1));
%!   sorvel_check_close (squeeze (s.H(:, r1, :)), (H1 + H2) / 2, "H3");
%! endfor
%! ## The mirrored half is the exact conjugate, -0.0 included.
%! assert (s.X(M:-1:M/2+2, :), conj (s.X(2:M/2, :)));
%! assert (signbit (imag (s.X(M/2+2:end, :))), ! signbit (imag (s.X(M/2:-1:2, :))));

## Each estimator on its own; types 0 and 5 write coherence but leave frfResult.
%!test
%! M = 32; N = 3; L = 17; r = uint32 ([3 1]);
%! x = randn (M, N);
%! Xk = fft (x) / M;
%! C = sorvel_one_sided (sorvel_full_matrix_ref (Xk), L);
%! A = sorvel_one_sided (abs (Xk) .^ 2, L);
%! want = {squeeze(C(:, 3, :)) ./ A(:, 3), A ./ squeeze(C(:, :, 3)), [], ...
%!         squeeze(C(:, 1, :)) ./ C(:, 1, 3)};
%! want{3} = (want{1} + want{2}) / 2;
%! for type = 0:5
%!   s = fresh (M, N, L);
%!   s.H = complex (7 * ones (L, N, N), -7);
%!   vkdft_3D (x, s.X, s.P1, s.P, s.G, s.S, s.C, 1, r, uint8 (type), s.H, s.coh);
%!   assert (any (s.coh(:, 3, :)(:) != 0));
%!   if (type >= 1 && type <= 4)
%!     sorvel_check_close (squeeze (s.H(:, 3, :)), want{type}, sprintf ("estimator %d", type));
%!   else
%!     assert (s.H, complex (7 * ones (L, N, N), -7));
%!   endif
%! endfor

## Only the slice (:, r1, :) changes; another r1 fills another slice.
%!test
%! M = 16; N = 4; L = 9;
%! s = fresh (M, N, L);
%! s.H = complex (ones (L, N, N), 1); s.coh = -ones (L, N, N);
%! x = randn (M, N);
%! vkdft_3D (x, s.X, s.P1, s.P, s.G, s.S, s.C, 1, uint32 (2), uint8 (1), s.H, s.coh);
%! other = [1 3 4];
%! assert (s.coh(:, other, :), -ones (L, 3, N));
%! assert (s.H(:, other, :), complex (ones (L, 3, N), 1));
%! keep = s.coh(:, 2, :) + 0;
%! s.S = complex (zeros (M, N, N)); s.P1(:) = 0;
%! vkdft_3D (x, s.X, s.P1, s.P, s.G, s.S, s.C, 1, uint32 (4), uint8 (1), s.H, s.coh);
%! assert (s.coh(:, 2, :), keep);
%! assert (any (s.coh(:, 4, :)(:) != -1));

## With 8 to 11 inputs the optional inputs are never read; extra inputs after
## the twelfth are ignored.
%!test
%! M = 8; N = 2; L = 5; x = randn (M, N);
%! for extra = 0:3
%!   s = fresh (M, N, L);
%!   args = {"not", "read", "at all"}(1:extra);
%!   vkdft_3D (x, s.X, s.P1, s.P, s.G, s.S, s.C, 1, args{:});
%!   assert (s.X, fft (x) / M, 1e-15);
%! endfor
%! s = fresh (M, N, L);
%! vkdft_3D (x, s.X, s.P1, s.P, s.G, s.S, s.C, 1, uint32 (1), uint8 (1), s.H, s.coh, "ignored");
%! assert (any (s.H(:) != 0));

## a = 0 keeps the averages; the per-block arrays are still rewritten.  L = M
## doubles every line but line 1, the Nyquist line and the mirrored half
## included; L = 1 holds only the DC power.
%!test
%! M = 8; N = 2; x = randn (M, N);
%! s = fresh (M, N, M);
%! s.P1(:) = 3; s.G(:) = 2; s.S(:) = complex (1, 1);
%! vkdft_3D (x, s.X, s.P1, s.P, s.G, s.S, s.C, 0);
%! assert (s.P1, 3 * ones (M, N)); assert (s.G, 2 * ones (M, N));
%! assert (s.S, complex (ones (M, N, N), 1));
%! Xk = fft (x) / M;
%! sorvel_check_close (s.P, sorvel_one_sided (abs (Xk) .^ 2, M), "L = M power");
%! assert (s.C(2:end, :), complex (2 * ones (M - 1, N * N), 2));
%! s = fresh (M, N, 1);
%! vkdft_3D (x, s.X, s.P1, s.P, s.G, s.S, s.C, 1);
%! sorvel_check_close (s.P, abs (Xk(1, :)) .^ 2, "L = 1 power");

## Two-dimensional M x N^2 arrays serve like the three-dimensional ones.
%!test
%! M = 16; N = 3; L = 9; x = randn (M, N);
%! s = fresh (M, N, L);
%! vkdft_3D (x, s.X, s.P1, s.P, s.G, s.S, s.C, 1, uint32 ([2 2]), uint8 (4), s.H, s.coh);
%! S2 = complex (zeros (M, N * N)); C2 = complex (zeros (L, N * N));
%! H2 = complex (zeros (L, N * N)); coh2 = zeros (L, N * N);
%! X = complex (zeros (M, N)); P1 = zeros (L, N); P = zeros (L, N); G = zeros (M, N);
%! vkdft_3D (x, X, P1, P, G, S2, C2, 1, uint32 ([2 2]), uint8 (4), H2, coh2);
%! assert (S2, reshape (s.S, M, []));
%! assert (coh2, reshape (s.coh, L, []));

## N = 0 and M = 0 leave every array as it was, however large the arrays
## are; L = 0 still writes the block spectra and moves the two-sided averages.
%!test
%! s = sorvel_sentinels (fresh (8, 2, 5));
%! old = sorvel_copy (s);
%! vkdft_3D (zeros (8, 0), s.X, s.P1, s.P, s.G, s.S, s.C, 1, uint32 (1), uint8 (1), s.H, s.coh);
%! assert (s, old);
%! s.P1 = zeros (0, 2);
%! old = sorvel_copy (s);
%! vkdft_3D (zeros (0, 2), s.X, s.P1, s.P, s.G, s.S, s.C, 1, uint32 (1), uint8 (3), s.H, s.coh);
%! assert (s, old);
%! s = fresh (8, 2, 0);
%! x = randn (8, 2);
%! vkdft_3D (x, s.X, s.P1, s.P, s.G, s.S, s.C, 1, uint32 (1), uint8 (3), s.H, s.coh);
%! assert (s.X, fft (x) / 8, 1e-15);
%! sorvel_check_close (s.S, sorvel_full_matrix_ref (fft (x) / 8), "crossSpectraAvg");

## NaN and Inf flow through: a NaN or an infinite sample spoils its own
## channel's spectra and every cross element with that channel, nothing else.
%!test
%! M = 8; N = 3;
%! for bad = [NaN Inf -Inf]
%!   x = randn (M, N); x(3, 2) = bad;
%!   s = fresh (M, N, 5);
%!   vkdft_3D (x, s.X, s.P1, s.P, s.G, s.S, s.C, 1);
%!   spoilt = false (1, N); spoilt(2) = true;
%!   assert (all (! isfinite (s.G), 1), spoilt); assert (any (! isfinite (s.G), 1), spoilt);
%!   assert (all (! isfinite (s.P1), 1), spoilt); assert (any (! isfinite (s.P1), 1), spoilt);
%!   cross = squeeze (all (! isfinite (s.S), 1));
%!   assert (cross, squeeze (any (! isfinite (s.S), 1)));
%!   assert (cross, [false true false; true true true; false true false]);
%!   if (isnan (bad))
%!     assert (all (isnan (s.S(:, 2, :)(:))));
%!   endif
%! endfor

## The running average is Y - a (Y - new) in every average, the difference
## first: a = 1 on averages that are not zero gives the new block only as
## exactly as Y - new holds it (1e20 loses it entirely), an infinite or NaN
## element turns NaN for every a, and so does an infinite element that meets
## an infinite new term (Inf - Inf), while a finite one takes the infinity.
%!test
%! M = 8; N = 2; L = 5; x = randn (M, N); X = fft (x) / M;
%! s = fresh (M, N, L);
%! s.P1(:) = 3; s.G(:) = 2; s.S(:) = complex (1, -1);
%! vkdft_3D (x, s.X, s.P1, s.P, s.G, s.S, s.C, 1);
%! sorvel_check_close (s.P1, sorvel_one_sided (abs (X) .^ 2, L), "powerSpectraAvg");
%! sorvel_check_close (s.G, abs (X) .^ 2, "autoSpectraAvg");
%! sorvel_check_close (s.S, sorvel_full_matrix_ref (X), "crossSpectraAvg");
%! s = fresh (M, N, L);
%! s.P1(:) = 1e20; s.G(:) = 1e20; s.S(:) = complex (1e20, -1e20);
%! vkdft_3D (x, s.X, s.P1, s.P, s.G, s.S, s.C, 1);
%! assert (all (s.P1(:) == 0) && all (s.G(:) == 0) && all (s.S(:) == 0));
%! for a = [0 1 0.5]
%!   s = fresh (M, N, L);
%!   s.P1(2, 1) = Inf; s.G(3, 2) = -Inf; s.S(4, 1, 2) = complex (NaN, 1);
%!   vkdft_3D (x, s.X, s.P1, s.P, s.G, s.S, s.C, a);
%!   assert (isnan (s.P1(2, 1)) && isnan (s.G(3, 2)) && isnan (real (s.S(4, 1, 2))));
%!   assert ([nnz(! isfinite (s.P1)), nnz(! isfinite (s.G)), nnz(! isfinite (s.S))], [1 1 1]);
%! endfor
%! ## Channel 2 a constant 1e200: the new terms of its DC line overflow.
%! s = fresh (M, N, L);
%! s.G(1, 2) = Inf; s.P1(1, 2) = 3;
%! vkdft_3D ([x(:, 1), 1e200 * ones(M, 1)], s.X, s.P1, s.P, s.G, s.S, s.C, 1);
%! assert (s.P(1, 2), Inf);
%! assert (isnan (s.G(1, 2)));   # Inf - (Inf - Inf)
%! assert (s.P1(1, 2), Inf);     # 3 - (3 - Inf)

## Line 1 of a one-sided array is doubled, then halved: where doubling
## overflows it is infinite, not the two-sided value.
%!test
%! M = 8; N = 2; L = 4;
%! x = [1e154 * ones(M, 1), randn(M, 1)];
%! s = fresh (M, N, L);
%! s.S(1, :) = complex (1.5e308, -1.5e308);
%! vkdft_3D (x, s.X, s.P1, s.P, s.G, s.S, s.C, 0);
%! assert (s.S(1, :), repmat (complex (1.5e308, -1.5e308), 1, N * N));
%! assert (s.C(1, :), repmat (complex (Inf, -Inf), 1, N * N));
%! assert (abs (s.X(1, 1)) ^ 2 < realmax);   # the DC power itself is finite
%! assert (s.P(1, 1), Inf);

## Bad input raises the kernel's error and leaves every array unchanged.
%!test
%! M = 8; N = 3; L = 5;
%! s = fresh (M, N, L);
%! x = randn (M, N);
%! s.P1(:) = 4; s.S(:) = complex (1, 2); s.coh(:) = 9;
%! good = {x, s.X, s.P1, s.P, s.G, s.S, s.C, 0.5, uint32([2 1]), uint8(4), s.H, s.coh};
%! bad = {
%!   "missing_input", {good{1:7}}
%!   "type_error",    {good{1}, zeros(M, N), good{3:end}}
%!   "type_error",    {good{1:5}, single(good{6}), good{7:end}}
%!   "type_error",    {good{1:7}, "w", good{9:end}}
%!   "type_error",    {good{1:8}, int32([2 1]), good{10:end}}
%!   "type_error",    {good{1:9}, 4, good{11:end}}
%!   "type_error",    {good{1:10}, zeros(L, N, N), good{12}}
%!   "type_error",    {good{1:11}, complex(zeros(L, N, N))}
%!   "size_error",    {good{1:5}, complex(zeros(M, N, N-1)), good{7:end}}
%!   "size_error",    {good{1:6}, complex(zeros(L, N)), good{8:end}}
%!   "size_error",    {good{1:3}, zeros(L, N-1), good{5:end}}
%!   "size_error",    {good{1:4}, zeros(M-1, N), good{6:end}}
%!   "size_error",    {good{1}, complex(zeros(M-1, N)), good{3:end}}
%!   "size_error",    {good{1:10}, complex(zeros(L, N)), good{12}}
%!   "size_error",    {good{1:8}, uint32(2), good{10:end}}
%!   "size_error",    {good{1:9}, zeros(1, 0, "uint8"), good{11:end}}
%!   "line_count",    {good{1:2}, zeros(M+1, N), good{4:end}}
%!   "channel_range", {good{1:8}, uint32([0 1]), good{10:end}}
%!   "channel_range", {good{1:8}, uint32([4 1]), good{10:end}}
%!   "channel_range", {good{1:8}, uint32([1 4]), good{10:end}}
%!   "channel_range", {good{1:8}, uint32([intmax("uint32") 1]), good{10:end}}
%! };
%! sorvel_check_bad_inputs ("vkdft_3D", bad);
%! ## A type that is fine for H1 needs a second reference only for Hr.
%! vkdft_3D (good{1:8}, uint32 (2), uint8 (1), good{11:12});
