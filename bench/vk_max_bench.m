## vk_max and vk_maxabs against Octave's max (x) and max (abs (x)) on the
## same 10^7 elements in several shapes, and against this machine's
## single-thread read bandwidth (both run on the calling thread and read
## every element once).  Goals: at least 1 x and 60 % of the bandwidth.
## Run from the repository root after `cmake --build build --target bench`:
##   octave-cli bench/vk_max_bench.m
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
reps = 11;
bw = sorvel_stream_bandwidth ();
printf ("single-thread read bandwidth %.1f GB/s\n", bw.read);
for shape = {[1e4 1e3], [1e7 1], [10 1e6]}
  for cls = {"double", "single"}
    x = cast (randn (shape{1}), cls{1});
    x(rand (size (x)) < 0.01) = NaN;
    sorvel_reduction_timing ("vk_max", @vk_max, @(v) max (v), x, reps, bw.read);
    sorvel_reduction_timing ("vk_maxabs", @vk_maxabs, @(v) max (abs (v)), x, reps, bw.read);
  endfor
endfor
