## vk_setenv: time of one call that writes, rewrites or deletes a value, for a
## key holding few and many values, against a call refused before the registry
## (the plug-in's own cost).  Every change rewrites the key's file, flushes it
## to disk and renames it into place.  Run from the repository root:
## octave-cli bench/vk_setenv_bench.m
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
root = tempname ();
mkdir (root);
setenv ("SORVEL_REGISTRY_ROOT", root);
reps = 5;
printf ("%8s %14s %14s %14s %14s\n", "values", "refused us", "write us", "rewrite us", "delete us");
for n = [10 200]
  t = zeros (reps, 4);
  for r = 1:reps
    t0 = tic; for k = 1:n, vk_setenv ("X"); endfor; t(r, 1) = toc (t0) / n;
    t0 = tic; for k = 1:n, vk_setenv (sprintf ("Name%d", k), "C:\\Apps\\Sorvel\\value"); endfor; t(r, 2) = toc (t0) / n;
    t0 = tic; for k = 1:n, vk_setenv (sprintf ("NAME%d", k), "other text"); endfor; t(r, 3) = toc (t0) / n;
    t0 = tic; for k = 1:n, vk_setenv (sprintf ("name%d", k), ""); endfor; t(r, 4) = toc (t0) / n;
  endfor
  printf ("%8d %14.1f %14.1f %14.1f %14.1f\n", n, 1e6 * median (t));
endfor
confirm_recursive_rmdir (false);
rmdir (root, "s");
