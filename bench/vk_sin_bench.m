## vk_sin against Octave's sin on the same 10^7 doubles, into a new array
## and into a destination.  Goal: at least 5 x (parallel over the columns);
## the destination form faster than the new-output form.
## Run from the repository root: octave-cli bench/vk_sin_bench.m
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
reps = 7;
x = rand (1e4, 1e3) * 200 - 100; y = x + 0;
forms = {
  "new output",  @() vk_sin (x),     1, []
  "destination", @() vk_sin (x, y), 0, []
  "over x",      @(a) vk_sin (a, a), 0, @() x + 0
};
sorvel_elementwise_timing ("vk_sin", @(v) sin (v), forms, x, reps);
