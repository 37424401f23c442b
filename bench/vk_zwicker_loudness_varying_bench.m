## The loudness chain on one 48 kHz channel: the third-octave filter bank
## (vk_zwicker_octfilter, with the bank of ISO 532-1) and the time-varying
## loudness (vk_zwicker_loudness_varying) over one minute of sound, median of
## several calls each, as times real time and each kernel's share; on an
## idle machine and with three cores kept busy by other processes; then one
## ten-minute recording in one call of each.  Goal: the chain at least
## 100 x real time (ten minutes in under 6 s).  The serial core's share (the
## decay's 480 sub-steps and the weighting's 48 updates per frame) is
## measured by bench/loudness_varying_bench.cpp.
## Run from the repository root: octave-cli bench/vk_zwicker_loudness_varying_bench.m
here = fileparts (mfilename ("fullpath"));
source (fullfile (here, "sorvel_bench_path.m"));
addpath (fullfile (here, "..", "tests", "octave", "lib"));
fs = 48000; reps = 5; busy = 3;
[bc, g, sc] = sorvel_iso532_bank ();

## Traffic-like sound: noise whose level wanders by 30 dB, with a tone.
function x = sound_of (seconds, fs)
  M = 96 * round (seconds * fs / 96); t = (0:M - 1)' / fs;
  x = 0.05 * randn (M, 1) .* 10 .^ (0.75 * sin (2 * pi * 0.3 * t)) + 0.02 * sin (2 * pi * 800 * t);
endfunction

function [tf, tl] = chain_times (x, bc, g, sc, reps)
  R = rows (x) / 24;
  L = zeros (R, 28); bs = zeros (3, 2, 1, 28); ss = zeros (2, 2, 1, 28);
  S = zeros (63, 1); W = zeros (R / 4, 1, "single");
  vk_zwicker_octfilter (x, L, bc, g, bs, sc, ss);  # warm-up, and the levels
  tf = sorvel_median_time (@() vk_zwicker_octfilter (x, L, bc, g, bs, sc, ss), reps);
  tl = sorvel_median_time (@() vk_zwicker_loudness_varying (L, 0, S, W), reps);
endfunction

function report (what, seconds, tf, tl)
  t = tf + tl;
  printf ("%-22s chain %7.1f ms (%5.0f x real time): filter bank %5.0f %%, loudness %5.0f %%\n",
          what, 1e3 * t, seconds / t, 100 * tf / t, 100 * tl / t);
endfunction

x = sound_of (60, fs);
[tf, tl] = chain_times (x, bc, g, sc, reps);
printf ("one 48 kHz channel, 60 s of sound\n");
report ("idle", 60, tf, tl);
printf ("%-22s filter bank %5.0f x, loudness %5.0f x real time\n", "", 60 / tf, 60 / tl);
[tfb, tlb] = sorvel_under_load (busy, @() chain_times (x, bc, g, sc, reps));
report (sprintf ("%d cores busy", busy), 60, tfb, tlb);
clear x;
x = sound_of (600, fs);
[tf, tl] = chain_times (x, bc, g, sc, 1);
report ("ten minutes, one call", 600, tf, tl);
