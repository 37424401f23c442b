## vk_processor3D as the application calls it: unscaled block spectra in,
## one call per block, results in the caller's arrays, compared with
## Octave's own fft and plain arithmetic.

%!function s = fresh (M, N, L)
%!  s.G = zeros (M, N);
%!  s.S = complex (zeros (M, N, N));
%!  s.Sa = zeros (L, N);
%!  s.P = zeros (L, N);
%!  s.C = complex (zeros (L, N, N));
%!  s.coh = zeros (L, N, N);
%!  s.H = complex (zeros (L, N, N));
%!endfunction

## The caller's unscaled spectra of a time block, in an array of its own.
%!function B = spectra (x)
%!  Y = fft (x);
%!  B = complex (real (Y), imag (Y));
%!endfunction

## Several blocks with a = 1/k: every output against fft and plain arithmetic.
%!test
%! M = 64; N = 4; L = 33; r1 = 3;
%! s = fresh (M, N, L);
%! G = zeros (M, N); S = zeros (M, N, N);
%! for k = 1:4
%!   x = randn (M, N) + (k - 2);
%!   B = spectra (x);
%!   a = 1 / k;
%!   vk_processor3D (B, a, s.G, s.S, s.Sa, s.P, s.C, s.coh, s.H, uint8 (3), uint32 (r1));
%!   Xk = fft (x) / M;
%!   G = G - a * (G - abs (Xk) .^ 2);
%!   S = S - a * (S - sorvel_full_matrix_ref (Xk));
%!   P = sorvel_one_sided (abs (Xk) .^ 2, L);
%!   Sa = sorvel_one_sided (G, L);
%!   C = sorvel_one_sided (S, L);
%!   sorvel_check_close (B, Xk, "blockSpectra");
%!   sorvel_check_close (s.P, P, "powerSpectra");
%!   sorvel_check_close (s.G, G, "autoSpectraAvg");
%!   sorvel_check_close (s.Sa, Sa, "autoSpectraOneSided");
%!   sorvel_check_close (s.S, S, "crossSpectraAvg");
%!   sorvel_check_close (s.C, C, "crossSpectraOneSided");
%!   c = squeeze (C(:, r1, :));
%!   sorvel_check_close (squeeze (s.coh(:, r1, :)), abs (c) .^ 2 ./ (Sa .* Sa(:, r1)), "coherence");
%!   H1 = c ./ Sa(:, r1);
%!   H2 = Sa ./ squeeze (C(:, :, r1));
%!   sorvel_check_close (squeeze (s.H(:, r1, :)), (H1 + H2) / 2, "H3");
%! endfor

## Against the signal package: with a = 1/k the averages are linear means of
## the blocks, so coherence and H1 equal mscohere and tfestimate with a
## rectangular window and no overlap (on zero-mean records, which their
## default mean removal leaves as they are).
%!test
%! M = 32; N = 2; L = M / 2 + 1; K = 8;
%! x = randn (M * K, N); x(:, 2) = filter ([1 0.5], 1, x(:, 1)) + 0.3 * x(:, 2);
%! x -= mean (x);
%! s = fresh (M, N, L);
%! for k = 1:K
%!   B = spectra (x((k - 1) * M + (1:M), :));
%!   vk_processor3D (B, 1 / k, s.G, s.S, s.Sa, s.P, s.C, s.coh, s.H, uint8 (1), uint32 (1));
%! endfor
%! w = ones (M, 1);
%! sorvel_check_close (s.coh(:, 1, 2), mscohere (x(:, 1), x(:, 2), w, 0, M), "mscohere");
%! sorvel_check_close (s.H(:, 1, 2), tfestimate (x(:, 1), x(:, 2), w, 0, M), "tfestimate");

## Each estimator on its own; types 0 and 5 write coherence but leave
## frfResult.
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
%!   vk_processor3D (spectra (x), 1, s.G, s.S, s.Sa, s.P, s.C, s.coh, s.H, uint8 (type), r);
%!   sorvel_check_close (squeeze (s.coh(:, 3, :)), abs (squeeze (C(:, 3, :))) .^ 2 ./ (A .* A(:, 3)), "coherence");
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
%! vk_processor3D (spectra (x), 1, s.G, s.S, s.Sa, s.P, s.C, s.coh, s.H, uint8 (1), uint32 (2));
%! other = [1 3 4];
%! assert (s.coh(:, other, :), -ones (L, 3, N));
%! assert (s.H(:, other, :), complex (ones (L, 3, N), 1));
%! keep = s.coh(:, 2, :) + 0;
%! vk_processor3D (spectra (x), 1, s.G, s.S, s.Sa, s.P, s.C, s.coh, s.H, uint8 (1), uint32 (4));
%! assert (s.coh(:, 2, :), keep);
%! assert (any (s.coh(:, 4, :)(:) != -1));

## With 7 to 10 inputs the optional inputs are never read and the arrays
## passed there keep their contents; inputs after the eleventh are ignored.
%!test
%! M = 8; N = 2; L = 5; x = randn (M, N);
%! for extra = 0:3
%!   s = fresh (M, N, L);
%!   args = {"not", "read", "at all"}(1:extra);
%!   B = spectra (x);
%!   vk_processor3D (B, 1, s.G, s.S, s.Sa, s.P, s.C, args{:});
%!   sorvel_check_close (B, fft (x) / M, "blockSpectra");
%!   sorvel_check_close (s.S, sorvel_full_matrix_ref (fft (x) / M), "crossSpectraAvg");
%! endfor
%! s = fresh (M, N, L);
%! s.coh(:) = 5; s.H(:) = complex (5, 5);
%! vk_processor3D (spectra (x), 1, s.G, s.S, s.Sa, s.P, s.C, s.coh, s.H, uint8 (1));
%! assert (s.coh, 5 * ones (L, N, N)); assert (s.H, complex (5 * ones (L, N, N), 5));
%! vk_processor3D (spectra (x), 1, s.G, s.S, s.Sa, s.P, s.C, s.coh, s.H, uint8 (1), uint32 (1), "ignored");
%! assert (any (s.H(:) != complex (5, 5)));

## A second call on the same block spectra scales them again and feeds the
## averages with the twice-scaled block.
%!test
%! M = 3; N = 2; L = 2; x = randn (M, N);
%! s = fresh (M, N, L);
%! B = spectra (x); B0 = B + 0;
%! vk_processor3D (B, 1, s.G, s.S, s.Sa, s.P, s.C);
%! assert (B, B0 * (1 / M));
%! vk_processor3D (B, 1, s.G, s.S, s.Sa, s.P, s.C);
%! X2 = (B0 * (1 / M)) * (1 / M);
%! assert (B, X2);
%! sorvel_check_close (s.G, abs (X2) .^ 2, "autoSpectraAvg");
%! sorvel_check_close (s.S, sorvel_full_matrix_ref (X2), "crossSpectraAvg");

## a = 0 keeps the averages; the one-sided arrays are still rewritten from
## them.  L = M doubles every line but line 1, the Nyquist line and the upper
## half included; L = 1 holds line 1 only.
%!test
%! M = 8; N = 2; x = randn (M, N);
%! s = fresh (M, N, M);
%! s.G(:) = 3; s.S(:) = complex (1, 1);
%! vk_processor3D (spectra (x), 0, s.G, s.S, s.Sa, s.P, s.C);
%! assert (s.G, 3 * ones (M, N));
%! assert (s.S, complex (ones (M, N, N), 1));
%! assert (s.Sa, [3 * ones(1, N); 6 * ones(M - 1, N)]);
%! assert (s.C(2:end, :), complex (2 * ones (M - 1, N * N), 2));
%! assert (s.C(1, :), complex (ones (1, N * N), 1));
%! Xk = fft (x) / M;
%! sorvel_check_close (s.P, sorvel_one_sided (abs (Xk) .^ 2, M), "L = M power");
%! s = fresh (M, N, 1);
%! vk_processor3D (spectra (x), 1, s.G, s.S, s.Sa, s.P, s.C);
%! sorvel_check_close (s.P, abs (Xk(1, :)) .^ 2, "L = 1 power");
%! sorvel_check_close (s.Sa, s.G(1, :), "L = 1 auto-spectra");
%! assert (isequal (s.C, s.S(1, :, :)));

## Two-dimensional M x N^2 arrays serve like the three-dimensional ones.
%!test
%! M = 16; N = 3; L = 9; x = randn (M, N);
%! s = fresh (M, N, L);
%! vk_processor3D (spectra (x), 1, s.G, s.S, s.Sa, s.P, s.C, s.coh, s.H, uint8 (4), uint32 ([2 3]));
%! t = fresh (M, N, L);
%! S2 = complex (zeros (M, N * N)); C2 = complex (zeros (L, N * N));
%! H2 = complex (zeros (L, N * N)); coh2 = zeros (L, N * N);
%! vk_processor3D (spectra (x), 1, t.G, S2, t.Sa, t.P, C2, coh2, H2, uint8 (4), uint32 ([2 3]));
%! assert (S2, reshape (s.S, M, []));
%! assert (C2, reshape (s.C, L, []));
%! assert (coh2, reshape (s.coh, L, []));
%! assert (H2, reshape (s.H, L, []));

## N = 0 and M = 0 leave every array as it was, however large the arrays
## are; L = 0 still scales the block spectra and moves the two-sided averages.
%!test
%! s = sorvel_sentinels (fresh (8, 2, 5));
%! old = sorvel_copy (s);
%! vk_processor3D (complex (zeros (8, 0)), 1, s.G, s.S, s.Sa, s.P, s.C, s.coh, s.H, uint8 (1), uint32 (1));
%! assert (s, old);
%! s.Sa = zeros (0, 2);
%! old = sorvel_copy (s);
%! vk_processor3D (complex (zeros (0, 2)), 1, s.G, s.S, s.Sa, s.P, s.C, s.coh, s.H, uint8 (3), uint32 (1));
%! assert (s, old);
%! s = fresh (8, 2, 0);
%! x = randn (8, 2);
%! B = spectra (x);
%! vk_processor3D (B, 1, s.G, s.S, s.Sa, s.P, s.C, s.coh, s.H, uint8 (3), uint32 (1));
%! sorvel_check_close (B, fft (x) / 8, "blockSpectra");
%! sorvel_check_close (s.G, abs (fft (x) / 8) .^ 2, "autoSpectraAvg");

## NaN and Inf flow through: a NaN element spoils its own line and channel
## of the power and auto-spectra, and the cross elements of that line with
## that channel, nothing else.
%!test
%! M = 8; N = 3; L = 5; B = spectra (randn (M, N)); B(3, 2) = NaN;
%! s = fresh (M, N, L);
%! vk_processor3D (B, 1, s.G, s.S, s.Sa, s.P, s.C);
%! bad = false (M, N); bad(3, 2) = true;
%! assert (isnan (s.G), bad);
%! assert (isnan (s.Sa), bad(1:L, :)); assert (isnan (s.P), bad(1:L, :));
%! nan_cross = squeeze (any (isnan (s.S), 1));
%! assert (nan_cross, [false true false; true true true; false true false]);
%! assert (! any (isnan (s.S([1:2 4:M], :))(:)));
%! s.G(1, 1) = Inf;
%! vk_processor3D (spectra (randn (M, N)), 0.5, s.G, s.S, s.Sa, s.P, s.C);
%! assert (isnan (s.G(1, 1)));

## The running average is Y - a (Y - new) in both averages, the difference
## first: a = 1 on averages that are not zero gives the new block only as
## exactly as Y - new holds it (1e20 loses it entirely), an infinite or NaN
## element turns NaN for every a, and so does an infinite element that meets
## an infinite new term (Inf - Inf), while a finite one takes the infinity.
%!test
%! M = 8; N = 2; L = 5; x = randn (M, N); X = fft (x) / M;
%! s = fresh (M, N, L);
%! s.G(:) = 2; s.S(:) = complex (1, -1);
%! vk_processor3D (spectra (x), 1, s.G, s.S, s.Sa, s.P, s.C);
%! sorvel_check_close (s.G, abs (X) .^ 2, "autoSpectraAvg");
%! sorvel_check_close (s.S, sorvel_full_matrix_ref (X), "crossSpectraAvg");
%! s = fresh (M, N, L);
%! s.G(:) = 1e20; s.S(:) = complex (1e20, -1e20);
%! vk_processor3D (spectra (x), 1, s.G, s.S, s.Sa, s.P, s.C);
%! assert (all (s.G(:) == 0) && all (s.S(:) == 0));
%! for a = [0 1 0.5]
%!   s = fresh (M, N, L);
%!   s.G(3, 2) = -Inf; s.S(4, 1, 2) = complex (NaN, 1); s.S(5, 2, 2) = complex (1, Inf);
%!   vk_processor3D (spectra (x), a, s.G, s.S, s.Sa, s.P, s.C);
%!   assert (isnan (s.G(3, 2)) && isnan (real (s.S(4, 1, 2))) && isnan (imag (s.S(5, 2, 2))));
%!   assert ([nnz(! isfinite (s.G)), nnz(! isfinite (s.S))], [1 2]);
%! endfor
%! ## Line 1 of channel 2 so large that its new terms overflow.
%! B = spectra (x); B(1, 2) = 1e200 * M;
%! s = fresh (M, N, L);
%! s.G(1, 2) = 3; s.S(1, 2, 2) = complex (Inf, 1);
%! vk_processor3D (B, 1, s.G, s.S, s.Sa, s.P, s.C);
%! assert (s.P(1, 2), Inf);
%! assert (s.G(1, 2), Inf);            # 3 - (3 - Inf)
%! assert (isnan (real (s.S(1, 2, 2))));  # Inf - (Inf - Inf)

## Line 1 of a one-sided array is doubled, then halved: where doubling
## overflows it is infinite, not the two-sided value.
%!test
%! M = 8; N = 2; L = 4;
%! B = spectra (randn (M, N)); B(1, 1) = 1e154 * M;
%! s = fresh (M, N, L);
%! s.G(1, :) = 1.5e308; s.S(1, :) = complex (1.5e308, -1.5e308);
%! vk_processor3D (B, 0, s.G, s.S, s.Sa, s.P, s.C);
%! assert (s.G(1, :), [1.5e308 1.5e308]);
%! assert (s.Sa(1, :), [Inf Inf]);
%! assert (s.S(1, :), repmat (complex (1.5e308, -1.5e308), 1, N * N));
%! assert (s.C(1, :), repmat (complex (Inf, -Inf), 1, N * N));
%! assert (abs (B(1, 1)) ^ 2 < realmax);   # the DC power itself is finite
%! assert (s.P(1, 1), Inf);

## The same chain as vkdft_3D: given M times the spectra vkdft_3D wrote (M a
## power of two) and the same starting averages and weight, the matrix, its
## one-sided copy and Hr are identical; with a = 1 on zero averages the auto
## terms agree, and so do coherence, H1 and H2.
%!test
%! M = 64; N = 3; L = 33; x = randn (M, N);
%! S0 = complex (randn (M, N, N), randn (M, N, N));
%! for type = 1:4
%!   a = 0.3;
%!   if (type < 4) a = 1; endif
%!   d.X = complex (zeros (M, N)); d.P1 = zeros (L, N); d.P = zeros (L, N); d.G = zeros (M, N);
%!   d.S = S0 + 0; d.C = complex (zeros (L, N, N)); d.H = complex (zeros (L, N, N)); d.coh = zeros (L, N, N);
%!   vkdft_3D (x, d.X, d.P1, d.P, d.G, d.S, d.C, a, uint32 ([2 3]), uint8 (type), d.H, d.coh);
%!   s = fresh (M, N, L); s.S = S0 + 0;
%!   B = d.X * M;
%!   vk_processor3D (B, a, s.G, s.S, s.Sa, s.P, s.C, s.coh, s.H, uint8 (type), uint32 ([2 3]));
%!   assert (isequal (B, d.X));
%!   assert (isequal (s.S, d.S)); assert (isequal (s.C, d.C));
%!   if (type == 4)
%!     assert (isequal (s.H, d.H));
%!   else
%!     assert (isequal (s.Sa, d.P1));
%!     assert (isequal (s.coh, d.coh));
%!     assert (isequal (s.H, d.H));
%!   endif
%! endfor

## Bad input raises the kernel's error and leaves every array unchanged.
%!test
%! M = 8; N = 3; L = 5;
%! s = fresh (M, N, L);
%! B = spectra (randn (M, N));
%! s.G(:) = 4; s.S(:) = complex (1, 2); s.coh(:) = 9; s.Sa(:) = 3;
%! good = {B, 0.5, s.G, s.S, s.Sa, s.P, s.C, s.coh, s.H, uint8(4), uint32([2 1])};
%! bad = {
%!   "missing_input", {good{1:6}}
%!   "type_error",    {real(B) + 1, good{2:end}}
%!   "type_error",    {good{1}, "w", good{3:end}}
%!   "type_error",    {good{1}, complex(0.5, 1), good{3:end}}
%!   "type_error",    {good{1:2}, complex(good{3}, 1), good{4:end}}
%!   "type_error",    {good{1:3}, single(good{4}), good{5:end}}
%!   "type_error",    {good{1:4}, int32(good{5}), good{6:end}}
%!   "type_error",    {good{1:6}, zeros(L, N, N), good{8:end}}
%!   "type_error",    {good{1:7}, complex(zeros(L, N, N)), good{9:end}}
%!   "type_error",    {good{1:8}, zeros(L, N, N), good{10:end}}
%!   "type_error",    {good{1:9}, 4, good{11}}
%!   "type_error",    {good{1:10}, int32([2 1])}
%!   "size_error",    {good{1:2}, zeros(M, N-1), good{4:end}}
%!   "size_error",    {good{1:3}, complex(zeros(M, N, N-1)), good{5:end}}
%!   "size_error",    {good{1:4}, zeros(L, N-1), good{6:end}}
%!   "size_error",    {good{1:5}, zeros(L-1, N), good{7:end}}
%!   "size_error",    {good{1:6}, complex(zeros(L, N)), good{8:end}}
%!   "size_error",    {good{1:7}, zeros(L, N), good{9:end}}
%!   "size_error",    {good{1:8}, complex(zeros(L, N, N-1)), good{10:end}}
%!   "size_error",    {good{1:9}, zeros(1, 0, "uint8"), good{11}}
%!   "size_error",    {good{1:10}, uint32(2)}
%!   "line_count",    {good{1:4}, zeros(M+1, N), good{6:end}}
%!   "channel_range", {good{1:10}, uint32([0 1])}
%!   "channel_range", {good{1:10}, uint32([4 1])}
%!   "channel_range", {good{1:10}, uint32([1 4])}
%!   "channel_range", {good{1:10}, uint32([intmax("uint32") 1])}
%! };
%! sorvel_check_bad_inputs ("vk_processor3D", bad);
%! ## A type that is fine for H1 needs a second reference only for Hr.
%! vk_processor3D (good{1:9}, uint8 (1), uint32 (2));
