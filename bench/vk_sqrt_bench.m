## vk_sqrt against Octave's sqrt on the same 10^7 doubles, in its three
## forms, and against this machine's single-thread memory bandwidth for the
## 16 bytes an element it must touch (it runs on the calling thread).
## Goals: at least 1 x Octave's sqrt and 60 % of the bandwidth; the
## destination form faster than the new-output form.
## Run from the repository root after `cmake --build build --target bench`:
##   octave-cli bench/vk_sqrt_bench.m
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
reps = 11; n = 1e7;
bw = sorvel_stream_bandwidth ();
printf ("single-thread bandwidth: copy %.1f GB/s, update %.1f GB/s\n", bw.copy, bw.update);
for cls = {"double", "single"}
  x = cast (rand (1e4, 1e3) * 100, cls{1});
  y = x + 0;
  bytes = 2 * n * (1 + strcmp (cls{1}, "double")) * 4;
  t_oct = sorvel_median_time (@() sqrt (x), reps, 1);
  t_new = sorvel_median_time (@() vk_sqrt (x), reps, 1);
  t_dst = sorvel_median_time (@() vk_sqrt (x, y), reps, 0);
  t_ovr = sorvel_median_time (@(a) vk_sqrt (a), reps, 0, @() x + 0);
  printf ("%s, 10^4 x 10^3: Octave %.2f ms\n", cls{1}, 1e3 * t_oct);
  printf ("  new output   %7.2f ms  %5.1f x Octave\n", 1e3 * t_new, t_oct / t_new);
  printf ("  destination  %7.2f ms  %5.1f x Octave  %5.1f GB/s = %3.0f %% of copy\n", 1e3 * t_dst,
          t_oct / t_dst, 1e-9 * bytes / t_dst, 100 * 1e-9 * bytes / t_dst / bw.copy);
  printf ("  over x       %7.2f ms  %5.1f x Octave  %5.1f GB/s = %3.0f %% of update\n", 1e3 * t_ovr,
          t_oct / t_ovr, 1e-9 * bytes / t_ovr, 100 * 1e-9 * bytes / t_ovr / bw.update);
endfor
