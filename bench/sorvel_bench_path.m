## Puts the plug-ins on the path for a benchmark script: build/mex, or the
## directory that SORVEL_MEX_DIR names.  Sourced by every *_bench.m.
sorvel_mex_dir = getenv ("SORVEL_MEX_DIR");
if (isempty (sorvel_mex_dir))
  sorvel_mex_dir = "build/mex";
endif
addpath (sorvel_mex_dir);
## The benchmarks' own helpers (sorvel_median_time).
addpath (fileparts (mfilename ("fullpath")));
