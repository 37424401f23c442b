## vk_processor25D as the application calls it: unscaled block spectra in,
## scaled in place, averages and one-sided copies in the caller's arrays,
## compared with Octave's own fft and plain arithmetic, and with vkdft_25D.

%!function s = fresh (M, N, L)
%!  s.G = zeros (M, N);
%!  s.S = complex (zeros (M, N));
%!  s.P = zeros (L, N);
%!  s.A = zeros (L, N);
%!  s.C1 = complex (zeros (L, N));
%!  s.coh = zeros (L, N);
%!  s.H = complex (zeros (L, N));
%!endfunction

## A fresh complex copy of the unscaled spectra of x, for the kernel to scale.
%!function X = spectra (x)
%!  X = complex (fft (x));
%!endfunction

## Several blocks with a = 1/k, even and odd M: every output against fft and
## plain arithmetic, with H3 as the estimate.
%!test
%! for M = [64 45]
%!   N = 4; L = floor (M / 2) + 1; r = 3;
%!   s = fresh (M, N, L);
%!   G = zeros (M, N); S = zeros (M, N);
%!   for k = 1:4
%!     x = randn (M, N) + (k - 2);
%!     a = 1 / k;
%!     X = spectra (x);
%!     vk_processor25D (X, a, uint32 (r), s.G, s.S, s.P, s.A, s.C1, s.coh, s.H, uint8 (3));
%!     Xs = fft (x) / M;
%!     P = sorvel_one_sided (abs (Xs) .^ 2, L);
%!     G = G - a * (G - abs (Xs) .^ 2);
%!     S = S - a * (S - Xs .* conj (Xs(:, r)));
%!     A = sorvel_one_sided (G, L);
%!     C1 = sorvel_one_sided (S, L);
%!     sorvel_check_close (X, Xs, "blockSpectra scaled in place");
%!     sorvel_check_close (s.P, P, "powerSpectra");
%!     sorvel_check_close (s.G, G, "autoSpectraAvg");
%!     sorvel_check_close (s.S, S, "crossSpectraAvg");
%!     sorvel_check_close (s.A, A, "autoSpectraOneSided");
%!     sorvel_check_close (s.C1, C1, "crossSpectraOneSided");
%!     sorvel_check_close (s.coh, abs (C1) .^ 2 ./ (A(:, r) .* A), "coherence");
%!     sorvel_check_close (s.H, (C1 ./ A(:, r) + A ./ conj (C1)) / 2, "H3");
%!   endfor
%! endfor

## Each estimator on its own; types 0, 4 and 5 write coherence but leave
## frfResult as it was.
%!test
%! M = 32; N = 3; L = 17; r = 2;
%! x = randn (M, N);
%! Xs = fft (x) / M;
%! C1 = sorvel_one_sided (Xs .* conj (Xs(:, r)), L);
%! A = sorvel_one_sided (abs (Xs) .^ 2, L);
%! want = {C1 ./ A(:, r), A ./ conj(C1)};
%! want{3} = (want{1} + want{2}) / 2;
%! for type = 0:5
%!   s = fresh (M, N, L);
%!   s.H = complex (7 * ones (L, N), -7);
%!   vk_processor25D (spectra (x), 1, uint32 (r), s.G, s.S, s.P, s.A, s.C1, s.coh, s.H, uint8 (type));
%!   sorvel_check_close (s.coh, abs (C1) .^ 2 ./ (A(:, r) .* A), "coherence");
%!   if (type >= 1 && type <= 3)
%!     sorvel_check_close (s.H, want{type}, sprintf ("estimator %d", type));
%!   else
%!     assert (s.H, complex (7 * ones (L, N), -7));
%!   endif
%! endfor

## Fed M times the block spectra of vkdft_25D (M a power of two, so the
## scaling is exact), the processor reproduces vkdft_25D's spectra, power and
## averages bit for bit; its auto term is the one-sided copy of the two-sided
## average instead of the average of the one-sided power, so coherence and
## the estimates agree up to the last bits.
%!test
%! M = 64; N = 3; L = M / 2 + 1; r = 2;
%! for type = 1:3
%!   p = fresh (M, N, L);
%!   d = fresh (M, N, L); d.X = complex (zeros (M, N)); d.A1 = zeros (L, N);
%!   for k = 1:5
%!     x = randn (M, N);
%!     a = [1 0.5 0.25 0.3 0.7](k);
%!     vkdft_25D (x, d.X, d.A1, d.P, d.G, d.S, d.C1, a, uint32 (r), uint8 (type), d.H, d.coh);
%!     X = M * d.X;
%!     vk_processor25D (X, a, uint32 (r), p.G, p.S, p.P, p.A, p.C1, p.coh, p.H, uint8 (type));
%!     assert (X, d.X);
%!     assert (p.P, d.P);
%!     assert (p.G, d.G);
%!     assert (p.S, d.S);
%!     assert (p.C1, d.C1);
%!     sorvel_check_close (p.A, d.A1, "auto term");
%!     assert (p.coh, d.coh, 1e-12);
%!     sorvel_check_close (p.H, d.H, sprintf ("estimator %d", type));
%!   endfor
%! endfor

## The averages it keeps are those vk_FRF_25D takes: coherence and the
## estimates from the two-sided averages equal the processor's own from the
## one-sided copies (the factor 2 cancels exactly; H1 is formed with a
## reciprocal here and a division there).  Skipped where that plug-in is not
## built.
%!test
%! if (exist ("vk_FRF_25D") != 3)
%!   return;
%! endif
%! M = 32; N = 3; L = 17; r = 3;
%! for type = 1:3
%!   s = fresh (M, N, L);
%!   for k = 1:3
%!     vk_processor25D (spectra (randn (M, N)), 1 / k, uint32 (r), s.G, s.S, s.P, s.A, s.C1, ...
%!                      s.coh, s.H, uint8 (type));
%!   endfor
%!   work = complex (zeros (M, N)); res = complex (zeros (L, N)); coh = zeros (L, N);
%!   vk_FRF_25D (s.S, s.G, work, res, coh, uint8 (type), uint32 (r));
%!   assert (coh, s.coh);
%!   if (type == 1)
%!     sorvel_check_close (res, s.H, "H1");
%!   else
%!     assert (res, s.H);
%!   endif
%! endfor

## The input is taken unscaled on every call: a second call on the same
## array scales it again and feeds X/M^2 into the averages.
%!test
%! M = 16; N = 2; L = 9; r = 1;
%! x = randn (M, N);
%! X = spectra (x);
%! s = fresh (M, N, L);
%! vk_processor25D (X, 1, uint32 (r), s.G, s.S, s.P, s.A, s.C1);
%! sorvel_check_close (X, fft (x) / M, "first call");
%! vk_processor25D (X, 1, uint32 (r), s.G, s.S, s.P, s.A, s.C1);
%! X2 = fft (x) / M ^ 2;
%! sorvel_check_close (X, X2, "second call");
%! sorvel_check_close (s.G, abs (X2) .^ 2, "autoSpectraAvg from X/M^2");
%! sorvel_check_close (s.S, X2 .* conj (X2(:, r)), "crossSpectraAvg from X/M^2");

## With 8, 9 or 10 inputs the optional step is skipped: only inputs 1 and 4
## to 8 change, and inputs 9 and 10 are never read.
%!test
%! M = 8; N = 2; L = 5; x = randn (M, N);
%! for extra = 0:2
%!   s = fresh (M, N, L);
%!   args = {"not read", "at all"}(1:extra);
%!   X = spectra (x);
%!   vk_processor25D (X, 1, uint32 (2), s.G, s.S, s.P, s.A, s.C1, args{:});
%!   sorvel_check_close (X, fft (x) / M, "blockSpectra");
%!   assert (all (s.A(:) != 0));
%! endfor
%! s = fresh (M, N, L);
%! vk_processor25D (spectra (x), 1, uint32 (2), s.G, s.S, s.P, s.A, s.C1, s.coh, s.H, uint8 (1), "ignored");
%! assert (all (s.coh(:) != 0));

## Line counts: L = 1 holds line 1 alone, undoubled (A = G and C1 = S there
## exactly); L = M doubles every other line; even M with L = M/2 + 1 doubles
## the Nyquist line like any other.
%!test
%! M = 8; N = 2; r = 2;
%! x = randn (M, N);
%! Xs = fft (x) / M;
%! for L = [1, M / 2 + 1, M]
%!   s = fresh (M, N, L);
%!   s.G = rand (M, N); s.S = complex (randn (M, N), randn (M, N));
%!   vk_processor25D (spectra (x), 0.5, uint32 (r), s.G, s.S, s.P, s.A, s.C1, s.coh, s.H, uint8 (2));
%!   assert (s.A(1, :), s.G(1, :));
%!   assert (s.C1(1, :), s.S(1, :));
%!   sorvel_check_close (s.P(1, :), abs (Xs(1, :)) .^ 2, "line 1 power");
%!   if (L > 1)
%!     assert (s.A(2:L, :), 2 * s.G(2:L, :));
%!     assert (s.C1(2:L, :), 2 * s.S(2:L, :));
%!     sorvel_check_close (s.P(2:L, :), 2 * abs (Xs(2:L, :)) .^ 2, "doubled power");
%!   endif
%! endfor

## The reference column against itself: coherence, H1 and H2 are 1 up to the
## last bits when the averages start from zero.
%!test
%! M = 32; N = 3; L = 17; r = 2;
%! for type = 1:3
%!   s = fresh (M, N, L);
%!   for k = 1:3
%!     vk_processor25D (spectra (randn (M, N)), 1 / k, uint32 (r), s.G, s.S, s.P, s.A, s.C1, ...
%!                      s.coh, s.H, uint8 (type));
%!   endfor
%!   assert (s.coh(:, r), ones (L, 1), 1e-14);
%!   assert (s.H(:, r), complex (ones (L, 1)), 1e-14);
%! endfor

## The running average is y - a (y - new): a = 0 keeps finite averages while
## X is still scaled and the one-sided copies are rewritten from them; a = 1
## on zeros gives the new block exactly; Inf or NaN turns and stays NaN even
## for a = 0.
%!test
%! M = 8; N = 2; L = 5; x = randn (M, N);
%! s = fresh (M, N, L);
%! s.G(:) = 2; s.S(:) = complex (1, -1);
%! X = spectra (x);
%! vk_processor25D (X, 0, uint32 (1), s.G, s.S, s.P, s.A, s.C1);
%! sorvel_check_close (X, fft (x) / M, "blockSpectra");
%! assert (s.G, 2 * ones (M, N)); assert (s.S, complex (ones (M, N), -1));
%! assert (s.A, [2, 2; 4 * ones(L - 1, 2)]);
%! assert (s.C1, complex ([1, 1; 2 * ones(L - 1, 2)], -[1, 1; 2 * ones(L - 1, 2)]));
%! s = fresh (M, N, L);
%! X = spectra (x);
%! vk_processor25D (X, 1, uint32 (2), s.G, s.S, s.P, s.A, s.C1);
%! assert (s.G, real (X) .^ 2 + imag (X) .^ 2);
%! assert (s.S, complex (real (X) .* real (X(:, 2)) + imag (X) .* imag (X(:, 2)), ...
%!                       imag (X) .* real (X(:, 2)) - real (X) .* imag (X(:, 2))));
%! s = fresh (M, N, L);
%! s.G(3, 2) = Inf; s.S(4, 1) = complex (NaN, 1);
%! for a = [0 1 0.5]
%!   vk_processor25D (spectra (x), a, uint32 (1), s.G, s.S, s.P, s.A, s.C1);
%!   assert (isnan (s.G(3, 2)) && isnan (s.S(4, 1)));
%!   assert (nnz (isnan (s.G)) == 1 && nnz (isnan (s.S)) == 1);
%! endfor

## Zero denominators: a silent channel beside a live reference gives NaN
## coherence, H2 and H3 and a zero H1; a silent reference gives NaN in every
## coherence and estimate value.
%!test
%! M = 8; N = 3; L = 5;
%! x = [randn(M, 2), zeros(M, 1)];
%! for type = 1:3
%!   s = fresh (M, N, L);
%!   vk_processor25D (spectra (x), 1, uint32 (1), s.G, s.S, s.P, s.A, s.C1, s.coh, s.H, uint8 (type));
%!   assert (all (isnan (s.coh(:, 3))));
%!   if (type == 1)
%!     assert (s.H(:, 3) == 0);
%!   else
%!     assert (all (isnan (s.H(:, 3))));
%!   endif
%!   s = fresh (M, N, L);
%!   vk_processor25D (spectra (x), 1, uint32 (3), s.G, s.S, s.P, s.A, s.C1, s.coh, s.H, uint8 (type));
%!   assert (all (isnan (s.coh(:))));
%!   assert (all (isnan (s.H(:))));
%! endfor

## N = 0, M = 0 and L = 0 write nothing outside the arrays; with no line the
## reference channel is not looked at, and L = 0 still scales the spectra and
## moves the two-sided averages.
%!test
%! s = sorvel_sentinels (fresh (8, 2, 5));
%! old = sorvel_copy (s);
%! vk_processor25D (complex (zeros (8, 0)), 1, uint32 (7), s.G, s.S, s.P, s.A, s.C1, s.coh, s.H, uint8 (3));
%! assert (s, old);
%! s.P = zeros (0, 2);
%! old = sorvel_copy (s);
%! vk_processor25D (complex (zeros (0, 2)), 1, uint32 (7), s.G, s.S, s.P, s.A, s.C1, s.coh, s.H, uint8 (3));
%! assert (s, old);
%! s = fresh (8, 2, 0);
%! x = randn (8, 2); X = spectra (x);
%! vk_processor25D (X, 1, uint32 (2), s.G, s.S, s.P, s.A, s.C1, s.coh, s.H, uint8 (3));
%! sorvel_check_close (X, fft (x) / 8, "blockSpectra");
%! sorvel_check_close (s.S, X .* conj (X(:, 2)), "crossSpectraAvg");

## Line 1 of a one-sided array is doubled, then halved: where doubling
## overflows it is infinite, not the two-sided value.
%!test
%! M = 8; N = 2; L = 4;
%! X = spectra (randn (M, N)); X(1, 1) = 1e154 * M;
%! s = fresh (M, N, L);
%! s.G(1, :) = 1.5e308; s.S(1, :) = complex (1.5e308, -1.5e308);
%! vk_processor25D (X, 0, uint32 (2), s.G, s.S, s.P, s.A, s.C1);
%! assert (s.G(1, :), [1.5e308 1.5e308]);
%! assert (s.A(1, :), [Inf Inf]);
%! assert (s.S(1, :), repmat (complex (1.5e308, -1.5e308), 1, N));
%! assert (s.C1(1, :), repmat (complex (Inf, -Inf), 1, N));
%! assert (abs (X(1, 1)) ^ 2 < realmax);   # the DC power itself is finite
%! assert (s.P(1, 1), Inf);

## Bad input raises the kernel's error and leaves every array unchanged.
%!test
%! M = 8; N = 3; L = 5;
%! s = fresh (M, N, L);
%! X = spectra (randn (M, N));
%! s.G(:) = 4; s.S(:) = complex (1, 2); s.coh(:) = 9;
%! good = {X, 0.5, uint32(2), s.G, s.S, s.P, s.A, s.C1, s.coh, s.H, uint8(3)};
%! bad = {
%!   "missing_input", {good{1:7}}
%!   "type_error",    {real(X), good{2:end}}
%!   "type_error",    {good{1}, "w", good{3:end}}
%!   "type_error",    {good{1:2}, int32(2), good{4:end}}
%!   "type_error",    {good{1:3}, complex(s.G), good{5:end}}
%!   "type_error",    {good{1:4}, zeros(M, N), good{6:end}}
%!   "type_error",    {good{1:6}, single(s.A), good{8:end}}
%!   "type_error",    {good{1:7}, zeros(L, N), good{9:end}}
%!   "type_error",    {good{1:8}, complex(s.coh), good{10:end}}
%!   "type_error",    {good{1:9}, zeros(L, N), good{11}}
%!   "type_error",    {good{1:10}, 3}
%!   "size_error",    {good{1:2}, zeros(1, 0, "uint32"), good{4:end}}
%!   "size_error",    {good{1:3}, zeros(M, N-1), good{5:end}}
%!   "size_error",    {good{1:4}, complex(zeros(M-1, N)), good{6:end}}
%!   "size_error",    {good{1:5}, zeros(L, N-1), good{7:end}}
%!   "size_error",    {good{1:6}, zeros(L-1, N), good{8:end}}
%!   "size_error",    {good{1:7}, complex(zeros(L, N-1)), good{9:end}}
%!   "size_error",    {good{1:8}, zeros(L, N-1), good{10:end}}
%!   "size_error",    {good{1:9}, complex(zeros(L-1, N)), good{11}}
%!   "size_error",    {good{1:10}, zeros(1, 0, "uint8")}
%!   "line_count",    {good{1:5}, zeros(M+1, N), good{7:end}}
%!   "channel_range", {good{1:2}, uint32(0), good{4:end}}
%!   "channel_range", {good{1:2}, uint32(4), good{4:8}}
%!   "channel_range", {good{1:2}, intmax("uint32"), good{4:end}}
%! };
%! sorvel_check_bad_inputs ("vk_processor25D", bad);
