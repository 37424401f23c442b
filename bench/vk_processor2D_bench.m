## vk_processor2D against the same power-only chain on given block spectra,
## written as vectorised Octave code.  Run from the repository root:
## octave-cli bench/vk_processor2D_bench.m (SORVEL_MEX_DIR selects another
## plug-in directory than build/mex).
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
M = 4096; L = M / 2 + 1; a = 0.5; reps = 20;
printf ("vk_processor2D, M = %d, L = %d\n", M, L);
printf ("%4s %12s %12s %8s\n", "N", "kernel ms", "octave ms", "ratio");
for N = [8 16 32 64]
  X = fft (randn (M, N));
  A = zeros (L, N); P = zeros (L, N);
  vk_processor2D (X, A, P, a);  # warm-up
  t_k = inf;
  for r = 1:reps
    t0 = tic;
    vk_processor2D (X, A, P, a);
    t_k = min (t_k, toc (t0));
  endfor
  Ao = zeros (L, N);
  t_o = inf;
  for r = 1:reps
    t0 = tic;
    Po = 2 * abs (X(1:L, :) / M) .^ 2; Po(1, :) /= 2;
    Ao = Ao - a * (Ao - Po);
    t_o = min (t_o, toc (t0));
  endfor
  printf ("%4d %12.3f %12.3f %8.1f\n", N, 1e3 * t_k, 1e3 * t_o, t_o / t_k);
endfor
