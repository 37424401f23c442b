## vkdft_3D against the same chain written as vectorised Octave code.
## Run from the repository root: octave-cli bench/vkdft_3D_bench.m
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
M = 4096; L = M / 2 + 1;
printf ("%4s %12s %12s %8s\n", "N", "kernel ms", "octave ms", "ratio");
for N = [8 16 32 64]
  x = randn (M, N);
  X = complex (zeros (M, N)); P1 = zeros (L, N); P = zeros (L, N); G = zeros (M, N);
  S = complex (zeros (M, N, N)); C = complex (zeros (L, N, N));
  H = complex (zeros (L, N, N)); coh = zeros (L, N, N);
  r1 = 1; a = 0.5;
  reps = 10;
  t_k = inf;
  for r = 1:reps
    t0 = tic;
    vkdft_3D (x, X, P1, P, G, S, C, a, uint32 (r1), uint8 (3), H, coh);
    t_k = min (t_k, toc (t0));
  endfor
  Xo = zeros (M, N); P1o = zeros (L, N); Go = zeros (M, N); So = zeros (M, N, N);
  t_o = inf;
  for r = 1:reps
    t0 = tic;
    Xo = fft (x) / M;
    Po = 2 * abs (Xo(1:L, :)) .^ 2; Po(1, :) /= 2;
    P1o = P1o - a * (P1o - Po);
    Go = Go - a * (Go - abs (Xo) .^ 2);
    So = So - a * (So - reshape (conj (Xo), M, N, 1) .* reshape (Xo, M, 1, N));
    Co = 2 * So(1:L, :, :); Co(1, :, :) /= 2;
    c = squeeze (Co(:, r1, :));
    coho = abs (c) .^ 2 ./ (P1o .* P1o(:, r1));
    Ho = (c ./ P1o(:, r1) + P1o ./ squeeze (Co(:, :, r1))) / 2;
    t_o = min (t_o, toc (t0));
  endfor
  printf ("%4d %12.2f %12.2f %8.1f\n", N, 1e3 * t_k, 1e3 * t_o, t_o / t_k);
endfor
