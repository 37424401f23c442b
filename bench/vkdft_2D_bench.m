## vkdft_2D against the same power-only chain written as vectorised Octave
## code.  Run from the repository root: octave-cli bench/vkdft_2D_bench.m
## (SORVEL_MEX_DIR selects another plug-in directory than build/mex).
##
## The kernel's transforms are planned with the host's FFTW thread count, so
## the table is printed twice: with the host's setting and with one thread.
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
M = 4096; L = M / 2 + 1; a = 0.5; reps = 20;
host_threads = fftw ("threads");
for threads = unique ([host_threads 1], "stable")
  fftw ("threads", threads);
  printf ("vkdft_2D, M = %d, L = %d, FFTW threads %d\n", M, L, threads);
  printf ("%4s %12s %12s %8s\n", "N", "kernel ms", "octave ms", "ratio");
  for N = [8 16 32 64]
    x = randn (M, N);
    A = zeros (L, N); P = zeros (L, N);
    vkdft_2D (x, A, P, a);  # warm-up
    t_k = inf;
    for r = 1:reps
      t0 = tic;
      vkdft_2D (x, A, P, a);
      t_k = min (t_k, toc (t0));
    endfor
    Ao = zeros (L, N);
    X = fft (x) / M;  # warm-up
    t_o = inf;
    for r = 1:reps
      t0 = tic;
      X = fft (x) / M;
      Po = 2 * abs (X(1:L, :)) .^ 2; Po(1, :) /= 2;
      Ao = Ao - a * (Ao - Po);
      t_o = min (t_o, toc (t0));
    endfor
    printf ("%4d %12.3f %12.3f %8.1f\n", N, 1e3 * t_k, 1e3 * t_o, t_o / t_k);
  endfor
endfor
fftw ("threads", host_threads);
