## vk_10log10_DTS against Octave's single (10 * log10 (x)) on the same 10^7
## doubles.  Goal: at least 5 x (parallel over the columns).  The kernel
## always creates its single output.
## Run from the repository root: octave-cli bench/vk_10log10_DTS_bench.m
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
reps = 7;
x = rand (1e4, 1e3) + 0.1;
forms = {"new output", @() vk_10log10_DTS (x), 1, []};
sorvel_elementwise_timing ("vk_10log10_DTS", @(v) single (10 * log10 (v)), forms, x, reps);
