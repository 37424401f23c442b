## Stationary loudness of 10^5 spectra of 28 band mean squares in one call,
## with the specific loudness returned and without: median call time and
## spectra per second.  Goal: at least 10^5 spectra per second on one core
## (the kernel runs on the calling thread alone).
## Run from the repository root: octave-cli bench/vk_zwicker_loudness_stationary_bench.m
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
N = 1e5; reps = 7;
## Band levels of noises from 20 to 90 dB with a random tilt.
L = 20 + 70 * rand (1, N) + (-6:0.5:7.5)' .* randn (1, N);
ms = 10 .^ (L / 10) * 4e-10;
vk_zwicker_loudness_stationary (ms, 0);  # warm-up
t1 = sorvel_median_time (@() vk_zwicker_loudness_stationary (ms, 0), reps);
function [N, Ns] = both (ms)
  [N, Ns] = vk_zwicker_loudness_stationary (ms, 0);
endfunction
t2 = sorvel_median_time (@() both (ms), reps);
printf ("vk_zwicker_loudness_stationary, %d spectra\n", N);
printf ("  total loudness only:      %7.1f ms, %.3g spectra/s\n", 1e3 * t1, N / t1);
printf ("  with specific loudness:   %7.1f ms, %.3g spectra/s\n", 1e3 * t2, N / t2);
