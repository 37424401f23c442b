## vk_range and vk_range_finite against Octave's min and max over x(:) (of
## the finite elements, selected with isfinite) on the same 10^7 elements,
## and against this machine's single-thread read bandwidth (both run on the
## calling thread and read every element once).  Goals: at least 1 x and
## 60 % of the bandwidth.  The row-list form is timed too, without a goal.
## Run from the repository root after `cmake --build build --target bench`:
##   octave-cli bench/vk_range_bench.m
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
reps = 11;
bw = sorvel_stream_bandwidth ();
printf ("single-thread read bandwidth %.1f GB/s\n", bw.read);

function r = finite_range (x)
  v = x(isfinite (x));
  r = [min(v) max(v)];
endfunction

for cls = {"double", "single"}
  x = cast (randn (1e4, 1e3), cls{1});
  x(rand (size (x)) < 0.01) = NaN;
  x(rand (size (x)) < 0.001) = Inf;
  sorvel_reduction_timing ("vk_range", @vk_range, @(v) [min(v(:)) max(v(:))], x, reps, bw.read);
  sorvel_reduction_timing ("vk_range_finite", @vk_range_finite, @finite_range, x, reps, bw.read);
  rl = int32 (1:2:1e4); d = cast ([0 0], cls{1});
  t = sorvel_median_time (@() vk_range (x, d, rl), reps, 0);
  t_oct = sorvel_median_time (@() [min(min (x(rl, :))) max(max (x(rl, :)))], reps, 1);
  printf ("vk_range rowList (every other row) %s: %.2f ms, Octave %.2f ms, %.1f x\n", cls{1},
          1e3 * t, 1e3 * t_oct, t_oct / t);
endfor
