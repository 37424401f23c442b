## vk_processor3D against the same chain written as vectorised Octave code.
## Run from the repository root: octave-cli bench/vk_processor3D_bench.m
## (SORVEL_MEX_DIR names another plug-in directory than build/mex).
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
M = 4096; L = M / 2 + 1;
printf ("%4s %12s %12s %8s\n", "N", "kernel ms", "octave ms", "ratio");
for N = [8 16 32 64]
  B0 = fft (randn (M, N));
  G = zeros (M, N); S = complex (zeros (M, N, N));
  Sa = zeros (L, N); P = zeros (L, N); C = complex (zeros (L, N, N));
  coh = zeros (L, N, N); H = complex (zeros (L, N, N));
  r1 = 1; a = 0.5;
  reps = 5;
  t_k = inf;
  for r = 1:reps
    B = B0 + 0;                    # a fresh unscaled block for every call
    t0 = tic;
    vk_processor3D (B, a, G, S, Sa, P, C, coh, H, uint8 (3), uint32 (r1));
    t_k = min (t_k, toc (t0));
  endfor
  Go = zeros (M, N); So = zeros (M, N, N);
  t_o = inf;
  for r = 1:reps
    B = B0 + 0;
    t0 = tic;
    Xo = B * (1 / M);
    So = So - a * (So - conj (Xo) .* reshape (Xo, M, 1, N));
    Po = 2 * abs (Xo(1:L, :)) .^ 2; Po(1, :) /= 2;
    Go = Go - a * (Go - abs (Xo) .^ 2);
    Sao = 2 * Go(1:L, :); Sao(1, :) /= 2;
    Co = 2 * So(1:L, :, :); Co(1, :, :) /= 2;
    c = squeeze (Co(:, r1, :));
    coho = abs (c) .^ 2 ./ (Sao .* Sao(:, r1));
    Ho = (Sao ./ squeeze (Co(:, :, r1)) + c ./ Sao(:, r1)) * 0.5;
    t_o = min (t_o, toc (t0));
  endfor
  printf ("%4d %12.2f %12.2f %8.1f\n", N, 1e3 * t_k, 1e3 * t_o, t_o / t_k);
endfor
