## vk_log10 against Octave's log10 on the same 10^7 doubles (and singles),
## in its three forms.  Goal: at least 5 x (parallel over the columns; a
## single column runs on one thread); the destination form faster than the
## new-output form.  Run from the repository root:
##   octave-cli bench/vk_log10_bench.m
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
reps = 7;
for shape = {[1e4 1e3], [1e7 1]}
  for cls = {"double", "single"}
    x = cast (rand (shape{1}) + 0.1, cls{1}); y = x + 0;
    forms = {
      "new output",  @() vk_log10 (x),        1, []
      "destination", @() vk_log10 (x, 1, y), 0, []
      "over x",      @(a) vk_log10 (a),       0, @() x + 0
    };
    sorvel_elementwise_timing ("vk_log10", @(v) log10 (v), forms, x, reps);
  endfor
endfor
