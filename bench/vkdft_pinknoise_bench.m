## vkdft_pinknoise against the same shaping written with Octave's fft and
## ifft.  Run from the repository root: octave-cli bench/vkdft_pinknoise_bench.m
## (SORVEL_MEX_DIR selects another plug-in directory than build/mex).
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
reps = 20;
printf ("vkdft_pinknoise\n");
printf ("%8s %12s %12s %12s %8s %8s\n", "M", "kernel ms", "octave ms", "+gain ms", "ratio", "+gain");
for M = [2^16 2^20 2^20+1]
  x = randn (M, 1);
  vkdft_pinknoise (x);  # warm-up
  t_k = inf;
  for r = 1:reps
    t0 = tic;
    vkdft_pinknoise (x);  # in place: each repetition shapes the last result
    t_k = min (t_k, toc (t0));
  endfor
  k = (0:M-1)';
  g = 1 ./ sqrt (min (k, M - k) + 1);
  x = randn (M, 1);
  y = real (ifft (fft (x) .* g));  # warm-up
  t_o = inf;  # the gain computed once, outside the timing
  for r = 1:reps
    t0 = tic;
    y = real (ifft (fft (x) .* g));
    t_o = min (t_o, toc (t0));
  endfor
  t_g = inf;  # the gain computed on every call, as the kernel does
  for r = 1:reps
    t0 = tic;
    k = (0:M-1)';
    y = real (ifft (fft (x) ./ sqrt (min (k, M - k) + 1)));
    t_g = min (t_g, toc (t0));
  endfor
  printf ("%8d %12.3f %12.3f %12.3f %8.1f %8.1f\n", M, 1e3 * t_k, 1e3 * t_o, 1e3 * t_g, ...
          t_o / t_k, t_g / t_k);
endfor
