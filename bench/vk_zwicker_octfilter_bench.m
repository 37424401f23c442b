## The third-octave filter bank on one minute of one 48 kHz channel: the
## median call time and the real-time factor.  Goal: at least 500 x real
## time (one minute in under 120 ms).  bench/octfilter_chain_bench.cpp
## relates one band's time per sample to the sections' dependency chain.
## Run from the repository root: octave-cli bench/vk_zwicker_octfilter_bench.m
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
addpath (fullfile (fileparts (mfilename ("fullpath")), "..", "tests", "octave", "lib"));
fs = 48000; reps = 9;
[bc, g, sc] = sorvel_third_octave_bank (fs);
for N = [1 2]
  x = 0.1 * randn (60 * fs, N); R = rows (x) / 24;
  L = zeros (R, 28, N); bs = zeros (3, 2, N, 28); ss = zeros (2, 2, N, 28);
  vk_zwicker_octfilter (x, L, bc, g, bs, sc, ss);  # warm-up
  t = sorvel_median_time (@() vk_zwicker_octfilter (x, L, bc, g, bs, sc, ss), reps);
  printf ("vk_zwicker_octfilter, 60 s at 48 kHz, %d channel(s): %.1f ms, %.0f x real time\n", ...
          N, 1e3 * t, 60 / t);
endfor
