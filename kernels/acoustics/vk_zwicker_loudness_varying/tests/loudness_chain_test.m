## The chain x -> vk_zwicker_octfilter -> vk_zwicker_loudness_varying at
## 48 kHz with the third-octave bank of ISO 532-1: a steady tone's weighted
## loudness against the stationary kernel on the same band levels, and a
## signal fed block after block with caller-held states against one call
## over the joined signal.

## One call of the chain from rest over x (M samples, a multiple of 96, N
## channels): the weighted loudness, the band levels and the final states.
%!function [W, L, S, bs, ss] = chain (x, bc, g, sc, field)
%!  [M, N] = size (x); R = M / 24;
%!  L = zeros (R, 28, N); bs = zeros (3, 2, N, 28); ss = zeros (2, 2, N, 28);
%!  vk_zwicker_octfilter (x, L, bc, g, bs, sc, ss);
%!  S = zeros (63, N); W = zeros (R / 4, N, "single");
%!  vk_zwicker_loudness_varying (L, field, S, W);
%!endfunction

%!shared bc, g, sc, fs
%! [bc, g, sc] = sorvel_iso532_bank ();
%! fs = 48000;

## A 1 kHz tone held for two seconds: its weighted loudness settles at the
## stationary kernel's loudness of its band levels (1 sone at 40 dB, 4 sone
## at 60 dB, in a free field), and stays there.
%!test
%! t = (0:2 * fs - 1)' / fs;
%! for dB = [40 60]
%!   x = sqrt (2) * 2e-5 * 10 ^ (dB / 20) * sin (2 * pi * 1000 * t);
%!   [W, L] = chain (x, bc, g, sc, 0);
%!   N = vk_zwicker_loudness_stationary (10 .^ (L(end, :)' / 10) * 4e-10, 0);
%!   steady = double (W(end - 249:end));
%!   assert (max (abs (steady - N)) < 1e-4 * N, "%d dB: %g against %g", dB, steady(end), N);
%!   assert (N, 2 ^ ((dB - 40) / 10), 0.01 * N);
%! endfor

## Noise bursts and a tone in two channels, fed in blocks of multiples of
## 96 samples (4 frames of 24 samples) with the filter states and the
## loudness state carried from block to block: the outputs and every state
## equal those of one call over the joined signal, bit for bit, in both
## fields.
%!test
%! M = 96 * 150; t = (0:M - 1)' / fs;
%! x = [0.2 * randn(M, 1) .* (mod (t, 0.1) < 0.03), 0.05 * sin(2 * pi * 440 * t)];
%! for field = [0 1]
%!   [W, ~, S, bs, ss] = chain (x, bc, g, sc, field);
%!   Wb = zeros (0, 2, "single"); Sb = zeros (63, 2);
%!   bsb = zeros (3, 2, 2, 28); ssb = zeros (2, 2, 2, 28);
%!   edges = 96 * [0 1 11 12 50 97 150];
%!   for k = 1:numel (edges) - 1
%!     xb = x(edges(k) + 1:edges(k + 1), :); R = rows (xb) / 24;
%!     Lb = zeros (R, 28, 2);
%!     vk_zwicker_octfilter (xb, Lb, bc, g, bsb, sc, ssb);
%!     w = zeros (R / 4, 2, "single");
%!     vk_zwicker_loudness_varying (Lb, field, Sb, w);
%!     Wb = [Wb; w];
%!   endfor
%!   assert (isequal (Wb, W) && isequal (Sb, S));
%!   assert (isequal (bsb, bs) && isequal (ssb, ss));
%! endfor
