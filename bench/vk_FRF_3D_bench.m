## vk_FRF_3D against the same coherence, estimate and copy written as
## vectorised Octave code, for every estimator type.  Run from the repository
## root: octave-cli bench/vk_FRF_3D_bench.m (SORVEL_MEX_DIR selects another
## plug-in directory than build/mex).
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
M = 4096; L = M / 2 + 1; r = 2; reps = 5;
names = {"H1", "H2", "H3", "Hr"};
printf ("vk_FRF_3D, M = %d, L = %d\n", M, L);
printf ("%4s %4s %12s %12s %8s\n", "N", "type", "kernel ms", "octave ms", "ratio");
for N = [8 16 32 64]
  G = complex (randn (M, N, N), randn (M, N, N));
  A = 0.5 + rand (M, N);
  W = complex (zeros (M, N, N)); R = complex (zeros (L, N, N)); coh = zeros (L, N, N);
  refChannel = uint32 ([1 r]);
  for type = 1:4
    vk_FRF_3D (G, A, W, R, coh, uint8 (type), refChannel);  # warm-up
    t_k = inf;
    for k = 1:reps
      t0 = tic;
      vk_FRF_3D (G, A, W, R, coh, uint8 (type), refChannel);
      t_k = min (t_k, toc (t0));
    endfor
    t_o = inf;
    for k = 1:reps
      t0 = tic;
      Gl = G(1:L, :, :);
      coho = (real (Gl) .^ 2 + imag (Gl) .^ 2) ./ (A(1:L, :) .* reshape (A(1:L, :), L, 1, N));
      switch (type)
        case 1
          Wo = G ./ A;
        case 2
          Wo = reshape (A, M, 1, N) ./ permute (G, [1 3 2]);
        case 3
          Wo = (G ./ A + reshape (A, M, 1, N) ./ permute (G, [1 3 2])) * 0.5;
        case 4
          g = reshape (G(:, r, :), M, N);
          Wo = reshape (g, M, 1, N) ./ g;
      endswitch
      Ro = Wo(1:L, :, :);
      t_o = min (t_o, toc (t0));
    endfor
    printf ("%4d %4s %12.2f %12.2f %8.1f\n", N, names{type}, 1e3 * t_k, 1e3 * t_o, t_o / t_k);
  endfor
  clear G W R coh Gl coho Wo Ro g
endfor
