## vkdft_25D against the same chain written as vectorised Octave code, H3
## with coherence, in one run.  The plug-in shares the host's FFTW, whose
## thread count the host sets for every plan made in the process: both sides
## are timed with the host's own setting and again with one FFTW thread.
## Run from the repository root: octave-cli bench/vkdft_25D_bench.m
## (SORVEL_MEX_DIR names another plug-in directory than build/mex).
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
M = 4096; L = M / 2 + 1; r = 1; a = 0.5; reps = 20;
host_threads = fftw ("threads");
for threads = unique ([host_threads 1], "stable")
fftw ("threads", threads);
printf ("vkdft_25D, M = %d, H3 and coherence, %d FFTW threads\n", M, threads);
printf ("%4s %12s %12s %8s\n", "N", "kernel ms", "octave ms", "ratio");
for N = [8 16 32 64]
  x = randn (M, N);
  X = complex (zeros (M, N)); A1 = zeros (L, N); P = zeros (L, N); G = zeros (M, N);
  S = complex (zeros (M, N)); C1 = complex (zeros (L, N));
  H = complex (zeros (L, N)); coh = zeros (L, N);
  t_k = inf;
  for k = 1:reps
    t0 = tic;
    vkdft_25D (x, X, A1, P, G, S, C1, a, uint32 (r), uint8 (3), H, coh);
    t_k = min (t_k, toc (t0));
  endfor
  A1o = zeros (L, N); Go = zeros (M, N); So = complex (zeros (M, N));
  t_o = inf;
  for k = 1:reps
    t0 = tic;
    Xo = fft (x) / M;
    Po = 2 * abs (Xo(1:L, :)) .^ 2; Po(1, :) /= 2;
    A1o = A1o - a * (A1o - Po);
    Go = Go - a * (Go - abs (Xo) .^ 2);
    So = So - a * (So - conj (Xo(:, r)) .* Xo);
    Co = 2 * So(1:L, :); Co(1, :) /= 2;
    coho = abs (Co) .^ 2 ./ (A1o(:, r) .* A1o);
    Ho = (Co ./ A1o(:, r) + A1o ./ conj (Co)) / 2;
    t_o = min (t_o, toc (t0));
  endfor
  printf ("%4d %12.3f %12.3f %8.1f\n", N, 1e3 * t_k, 1e3 * t_o, t_o / t_k);
endfor
endfor
fftw ("threads", host_threads);
