## Long transforms in a fresh Octave, whose own FFT planner has not run,
## against the same calls after fftw ("threads") brought that planner up.
## Each figure comes from an octave-cli of its own: the least time of the
## calls after the first.  Run from the repository root:
## octave-cli bench/vkdft_fresh_session_bench.m (SORVEL_MEX_DIR selects
## another plug-in directory than build/mex).
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
mex_dir = make_absolute_filename (sorvel_mex_dir);
calls = {"vkdft_pinknoise", 12000111, "x = randn (M, 1); f = @() vkdft_pinknoise (x);";
         "vkdft_2D", 2^22, "x = randn (M, 1); A = zeros (M / 2 + 1, 1); P = A + 0; f = @() vkdft_2D (x, A, P, 0.5);";
         "vkdft_3D", 2^20 + 1, ["N = 2; L = 4097; x = randn (M, N); X = complex (zeros (M, N)); A = zeros (L, N); ", ...
                                "P = A + 0; G = zeros (M, N); S = complex (zeros (M, N, N)); C = complex (zeros (L, N, N)); ", ...
                                "f = @() vkdft_3D (x, X, A, P, G, S, C, 0.5);"]};
reps = 3;
printf ("%-16s %10s %12s %14s %8s\n", "kernel", "M", "fresh ms", "threads set ms", "ratio");
for k = 1:rows (calls)
  [kernel, M, setup] = calls{k, :};
  t = zeros (1, 2);
  for set_first = [false true]
    first = "";
    if (set_first)
      first = "fftw (\"threads\");";
    endif
    script = sprintf (["addpath (\"%s\"); %s M = %d; %s f (); t = inf; ", ...
                       "for r = 1:%d, t0 = tic; f (); t = min (t, toc (t0)); end, printf (\"%%.6f\\n\", t);"], ...
                      mex_dir, first, M, setup, reps);
    [~, text] = system (sprintf ("'%s' --no-gui --norc --quiet --no-history --eval '%s' 2>/dev/null", ...
                                 octave, script));
    t(set_first + 1) = str2double (strtrim (text));
  endfor
  printf ("%-16s %10d %12.1f %14.1f %8.2f\n", kernel, M, 1e3 * t(1), 1e3 * t(2), t(1) / t(2));
endfor
