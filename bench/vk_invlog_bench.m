## vk_invlog against Octave's 10 .^ (x / 20) on the same 10^7 doubles (and
## singles), in its three forms.  Goal: at least 5 x (parallel over the
## columns); the destination form faster than the new-output form.
## Run from the repository root: octave-cli bench/vk_invlog_bench.m
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
reps = 7;
for cls = {"double", "single"}
  x = cast (rand (1e4, 1e3) * 100 - 50, cls{1}); y = x + 0;
  forms = {
    "new output",  @() vk_invlog (x, 20),     1, []
    "destination", @() vk_invlog (x, 20, y), 0, []
    "over x",      @(a) vk_invlog (a, 20),    0, @() x + 0
  };
  sorvel_elementwise_timing ("vk_invlog", @(v) 10 .^ (v / 20), forms, x, reps);
endfor
