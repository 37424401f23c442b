## vk_biquad against the signal package's sosfilt run channel by channel:
## four sections, M = 2^20, N = 16 and N = 1; medians of several calls.
## Goals: at least 8 x sosfilt at N = 16, not slower than it at N = 1.
## Run from the repository root: octave-cli bench/vk_biquad_bench.m
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
pkg load signal
M = 2 ^ 20; reps = 7;
[b1, a1] = butter (2, 0.05); [b2, a2] = butter (2, 0.2);
sos = [b1 a1; b2 a2; b1 a1; b2 a2];
function by_channel (sos, x)
  for c = 1:columns (x)
    y = sosfilt (sos, x(:, c));
  endfor
endfunction

printf ("vk_biquad, 4 sections, M = %d\n", M);
printf ("%4s %12s %12s %8s\n", "N", "kernel ms", "sosfilt ms", "ratio");
for N = [16 1]
  x = randn (M, N); y = zeros (M, N); z = zeros (4, 2, N);
  vk_biquad (x, sos, [], z, y);  # warm-up
  tk = sorvel_median_time (@() vk_biquad (x, sos, [], z, y), reps);
  to = sorvel_median_time (@() by_channel (sos, x), 3);
  printf ("%4d %12.2f %12.2f %8.1f\n", N, 1e3 * tk, 1e3 * to, to / tk);
endfor
