## vk_zwicker_octfilter as the application calls it: a third-octave bank at
## 48 kHz against the same bands written with the signal package's sosfilt,
## states carried across blocks, surplus samples, the floor, and bad input.

## The levels of the bank written with sosfilt: band gain, band sections,
## square, smoothing sections, one level per 24 samples from the first.
%!function L = bank_ref (x, bc, g, sc)
%!  [M, N] = size (x); R = floor (M / 24);
%!  L = zeros (R, 28, N);
%!  for k = 1:N
%!    for t = 1:28
%!      v = sosfilt (bc(:, :, t), g(t) * x(:, k));
%!      s = sosfilt (sc(:, :, t), v .^ 2);
%!      s = s(1:24:24 * R);
%!      L(:, t, k) = 10 * log10 (max (s, 1e-12) * 2.5e9);
%!    endfor
%!  endfor
%!endfunction

%!shared fs, bc, g, sc
%! fs = 48000;
%! [bc, g, sc] = sorvel_third_octave_bank (fs);

## Two channels of tones and noise against sosfilt; a0 is never read.
%!test
%! M = 4800; t = (0:M-1)' / fs;
%! x = [0.5 * sin(2 * pi * 1000 * t) + 0.01 * randn(M, 1), 0.2 * randn(M, 1)];
%! L = zeros (M / 24, 28, 2);
%! bc9 = bc; bc9(:, 4, :) = 9; sc9 = sc; sc9(:, 4, :) = -2;
%! vk_zwicker_octfilter (x, L, bc9, g, zeros (3, 2, 2, 28), sc9, zeros (2, 2, 2, 28));
%! sorvel_check_close_each (L, bank_ref (x, bc, g, sc), "levels", 1e-9);
%! ## The tone's band (1 kHz is band 17) stands out.
%! [~, loudest] = max (L(end, :, 1));
%! assert (loudest, 17);

## Blocks of multiples of 24 with the states carried over equal one call
## over the joined signal, bit for bit; x is only read.
%!test
%! x = randn (24 * 30, 3); keep = x + 0;
%! L = zeros (30, 28, 3); bs = zeros (3, 2, 3, 28); ss = zeros (2, 2, 3, 28);
%! vk_zwicker_octfilter (x, L, bc, g, bs, sc, ss);
%! L1 = zeros (10, 28, 3); L2 = zeros (1, 28, 3); L3 = zeros (19, 28, 3);
%! bs2 = zeros (3, 2, 3, 28); ss2 = zeros (2, 2, 3, 28);
%! vk_zwicker_octfilter (x(1:240, :), L1, bc, g, bs2, sc, ss2);
%! vk_zwicker_octfilter (x(241:264, :), L2, bc, g, bs2, sc, ss2);
%! vk_zwicker_octfilter (x(265:end, :), L3, bc, g, bs2, sc, ss2);
%! assert (isequal ([L1; L2; L3], L));
%! assert (isequal (bs2, bs) && isequal (ss2, ss));
%! assert (isequal (x, keep));

## M not a multiple of 24: the R = floor (M/24) rows are written, the value
## of the sample after them is dropped, and the states still advance over
## every sample; M below 24 writes no row at all.  M = 0 touches nothing.
%!test
%! x = randn (24 * 4, 1);
%! L = zeros (4, 28); bs = zeros (3, 2, 1, 28); ss = zeros (2, 2, 1, 28);
%! vk_zwicker_octfilter (x, L, bc, g, bs, sc, ss);
%! Lp = zeros (2, 28); bsp = zeros (3, 2, 1, 28); ssp = zeros (2, 2, 1, 28);
%! vk_zwicker_octfilter (x(1:61), Lp, bc, g, bsp, sc, ssp);
%! assert (isequal (Lp, L(1:2, :)));
%! Lq = zeros (0, 28);
%! vk_zwicker_octfilter (x(62:72), Lq, bc, g, bsp, sc, ssp);
%! Lr = zeros (1, 28);
%! vk_zwicker_octfilter (x(73:96), Lr, bc, g, bsp, sc, ssp);
%! assert (isequal (Lr, L(4, :)));
%! assert (isequal (bsp, bs) && isequal (ssp, ss));
%! bs0 = randn (3, 2, 1, 28); keep = bs0 + 0; L0 = zeros (0, 28);
%! vk_zwicker_octfilter (zeros (0, 1), L0, bc, g, bs0, sc, ssp);
%! assert (isequal (bs0, keep));

## Silence at rest gives -26.0206 dB in every row; a band gain of 0 leaves
## only the decay of that band's stored states.
%!test
%! L = zeros (3, 28);
%! vk_zwicker_octfilter (zeros (72, 1), L, bc, g, zeros (3, 2, 1, 28), sc, zeros (2, 2, 1, 28));
%! assert (L, -26.0206 * ones (3, 28), 1e-4);
%! x = randn (480, 1); g0 = g; g0(9) = 0;
%! bs = zeros (3, 2, 1, 28); bs(:, :, 1, 9) = 0.01; ss = zeros (2, 2, 1, 28);
%! bss = bs + 0; sss = ss + 0;
%! L = zeros (20, 28);
%! vk_zwicker_octfilter (x, L, bc, g0, bs, sc, ss);
%! silent = zeros (20, 28);
%! vk_zwicker_octfilter (zeros (480, 1), silent, bc, g0, bss, sc, sss);
%! assert (isequal (L(:, 9), silent(:, 9)));
%! assert (any (L(:, 9) > -26));
%! assert (! isequal (L(:, [1:8, 10:28]), silent(:, [1:8, 10:28])));

## Bad input raises the kernel's error and leaves every input unchanged.
%!test
%! x = randn (48, 2); L = zeros (2, 28, 2); bs = zeros (3, 2, 2, 28); ss = zeros (2, 2, 2, 28);
%! ok = {x, L, bc, g, bs, sc, ss};
%! bad = {"missing_input", ok(1:6)};
%! with = @(k, v) [ok(1:k-1), {v}, ok(k+1:end)];
%! bad(end+1, :) = {"type_error", with(1, single (x))};
%! bad(end+1, :) = {"type_error", with(1, complex (x, 1))};
%! bad(end+1, :) = {"type_error", with(2, single (L))};
%! bad(end+1, :) = {"type_error", with(3, int32 (bc))};
%! bad(end+1, :) = {"type_error", with(5, single (bs))};
%! bad(end+1, :) = {"type_error", with(7, ss > 0)};
%! bad(end+1, :) = {"size_error", with(2, zeros (2, 28))};
%! bad(end+1, :) = {"size_error", with(3, bc(:, :, 1:27))};
%! bad(end+1, :) = {"size_error", with(4, g(1:27))};
%! bad(end+1, :) = {"size_error", with(5, bs(:, :, 1, :))};
%! bad(end+1, :) = {"size_error", with(6, sc(:, 1:5, :))};
%! bad(end+1, :) = {"size_error", with(7, ss(:, :, :, 1:27))};
%! sorvel_check_bad_inputs ("vk_zwicker_octfilter", bad);
