## vk_processor25D against the same chain written as vectorised Octave code,
## H3 with coherence, in one run.  Every call gets a fresh copy of the
## unscaled spectra (the kernel scales its input in place); the copy is not
## timed.
## Run from the repository root: octave-cli bench/vk_processor25D_bench.m
## (SORVEL_MEX_DIR names another plug-in directory than build/mex).
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
M = 4096; L = M / 2 + 1; r = 1; a = 0.5; reps = 20;
printf ("vk_processor25D, M = %d, H3 and coherence\n", M);
printf ("%4s %12s %12s %8s\n", "N", "kernel ms", "octave ms", "ratio");
for N = [8 16 32 64]
  X0 = fft (randn (M, N));
  G = zeros (M, N); S = complex (zeros (M, N)); P = zeros (L, N); A = zeros (L, N);
  C1 = complex (zeros (L, N)); coh = zeros (L, N); H = complex (zeros (L, N));
  t_k = inf;
  for k = 1:reps
    X = X0 + 0;
    t0 = tic;
    vk_processor25D (X, a, uint32 (r), G, S, P, A, C1, coh, H, uint8 (3));
    t_k = min (t_k, toc (t0));
  endfor
  Go = zeros (M, N); So = complex (zeros (M, N));
  t_o = inf;
  for k = 1:reps
    X = X0 + 0;
    t0 = tic;
    X = X / M;
    So = So - a * (So - X .* conj (X(:, r)));
    Po = 2 * abs (X(1:L, :)) .^ 2; Po(1, :) /= 2;
    Go = Go - a * (Go - abs (X) .^ 2);
    Ao = 2 * Go(1:L, :); Ao(1, :) /= 2;
    Co = 2 * So(1:L, :); Co(1, :) /= 2;
    coho = abs (Co) .^ 2 ./ (Ao(:, r) .* Ao);
    Ho = (Co ./ Ao(:, r) + Ao ./ conj (Co)) / 2;
    t_o = min (t_o, toc (t0));
  endfor
  printf ("%4d %12.3f %12.3f %8.1f\n", N, 1e3 * t_k, 1e3 * t_o, t_o / t_k);
endfor
