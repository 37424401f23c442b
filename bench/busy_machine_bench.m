## The full-matrix and reference-layout kernels on an idle machine and with
## three cores kept busy by other processes (what a measurement application's
## acquisition and display threads do): median of 30 calls each, M = 4096.
## The goal is a loaded median within 2 x of the idle one.
## Run from the repository root: octave-cli bench/busy_machine_bench.m
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
M = 4096; L = M / 2 + 1; reps = 30; busy = 3;

function t = kernel_times (M, L, N, reps)
  x = randn (M, N);
  X = complex (zeros (M, N)); A1 = zeros (L, N); P = zeros (L, N); G = zeros (M, N);
  S = complex (zeros (M, N, N)); C = complex (zeros (L, N, N));
  H = complex (zeros (L, N, N)); coh = zeros (L, N, N);
  t(1) = sorvel_median_time (@() vkdft_3D (x, X, A1, P, G, S, C, 0.5, uint32 ([1 2]), uint8 (3), H, coh), reps);
  S2 = complex (zeros (M, N)); C2 = complex (zeros (L, N));
  H2 = complex (zeros (L, N)); coh2 = zeros (L, N);
  t(2) = sorvel_median_time (@() vkdft_25D (x, X, A1, P, G, S2, C2, 0.5, uint32 (1), uint8 (3), H2, coh2), reps);
  B = fft (x);
  ## vk_processor3D scales its input in place: the median includes one copy of B.
  t(3) = sorvel_median_time (@() vk_processor3D (B + 0, 0.5, G, S, A1, P, C, coh, H, uint8 (3), uint32 (1)), reps);
endfunction

names = {"vkdft_3D", "vkdft_25D", "vk_processor3D"};
idle = zeros (2, 3); loaded = zeros (2, 3); Ns = [8 64];
for i = 1:2
  idle(i, :) = kernel_times (M, L, Ns(i), reps);
endfor
function loaded = loaded_times (M, L, Ns, reps)
  for i = 1:numel (Ns)
    loaded(i, :) = kernel_times (M, L, Ns(i), reps);
  endfor
endfunction
loaded = sorvel_under_load (busy, @() loaded_times (M, L, Ns, reps));
printf ("median ms of %d calls, M = %d, host FFTW threads %d, %d cores busy in the second column\n",
        reps, M, fftw ("threads"), busy);
printf ("%-16s %4s %10s %10s %8s\n", "kernel", "N", "idle", "busy", "ratio");
for i = 1:2
  for k = 1:3
    printf ("%-16s %4d %10.3f %10.3f %8.2f\n", names{k}, Ns(i), 1e3 * idle(i, k),
            1e3 * loaded(i, k), loaded(i, k) / idle(i, k));
  endfor
endfor
