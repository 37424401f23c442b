## vk_uffread on 100 MB of function values in the page cache: the binary
## form (58b) against reading the same bytes with fread, and the text form.
## Run from the repository root: octave-cli bench/vk_uffread_bench.m
## (SORVEL_MEX_DIR selects another plug-in directory than build/mex).
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
reps = 7;

function name = write_function (binary, format, n)
  ## One dataset 58 of n values, ramp ordinates, even abscissa.
  name = [tempname() ".unv"];
  fid = fopen (name, "w");
  e = "\n";
  if (binary)
    head = sprintf ("%6db%6d%6d%12d%12d", 58, 1, 2, 11, 0);
  else
    head = "    58";
  endif
  fprintf (fid, "%s", ["    -1" e head e "bench" e "NONE" e "NONE" e "NONE" e "NONE" e ...
    sprintf("%5d%10d%5d%10d %-10s%10d%4d %-10s%10d%4d", 1, 0, 0, 0, "P", 1, 1, "NONE", 0, 0) e ...
    sprintf("%10d%10d%10d%13.5E%13.5E%13.5E", format, n, 1, 0, 1e-3, 0) e ...
    repmat([sprintf("%10d%5d%5d%5d %-20s %-20s", 17, 0, 0, 0, "Time", "s") e], 1, 4)]);
  y = single (sin ((1:n)' * 1e-3));
  if (binary)
    if (format == 4)
      fwrite (fid, double (y), "float64", 0, "ieee-le");
    else
      fwrite (fid, y, "float32", 0, "ieee-le");
    endif
  else
    fprintf (fid, "%13.5E%13.5E%13.5E%13.5E%13.5E%13.5E\n", y);
    if (mod (n, 6))
      fprintf (fid, "\n");
    endif
  endif
  fprintf (fid, "%s", [e "    -1" e]);
  fclose (fid);
endfunction

function s = read_with_kernel (name, varargin)
  [s, d] = vk_uffread (name, varargin{:});
  assert (s, 1);
endfunction

function [s, d] = read_with_fread (name, n, precision)
  fid = fopen (name, "r");
  for k = 1:13
    fgetl (fid);
  endfor
  d = fread (fid, n, precision, 0, "ieee-le");
  fclose (fid);
  s = 1;
endfunction

mb = 100e6;
printf ("vk_uffread, %d repetitions, medians\n", reps);
printf ("%-26s %10s %10s %10s %8s\n", "file", "kernel ms", "GB/s", "fread ms", "ratio");
for c = {4, "float64=>double", 8; 2, "float32=>single", 4}'
  [format, precision, bytes] = c{:};
  n = mb / bytes;
  name = write_function (true, format, n);
  [s, d] = vk_uffread (name);  # into the page cache
  assert (s, 1);
  [~, w] = read_with_fread (name, n, precision);
  assert (isequal (d{1}.data, w));
  clear d w;
  tk = sorvel_median_time (@() read_with_kernel (name), reps);
  tf = sorvel_median_time (@() read_with_fread (name, n, precision), reps);
  printf ("%-26s %10.1f %10.2f %10.1f %8.2f\n", sprintf ("58b, %d-byte values", bytes),
          1e3 * tk, mb / tk / 1e9, 1e3 * tf, tf / tk);
  delete (name);
endfor
n = round (mb / 13);
name = write_function (false, 2, n);
info = dir (name);
[s, d] = vk_uffread (name);
assert (s, 1);
clear d;
tk = sorvel_median_time (@() read_with_kernel (name), 3);
printf ("%-26s %10.1f %10.3f %10s\n", sprintf ("58 text, %.0f MB", info.bytes / 1e6), 1e3 * tk,
        info.bytes / tk / 1e9, "-");
th = sorvel_median_time (@() read_with_kernel (name, 1), 3);
printf ("%-26s %10.1f %10.3f %10s\n", "58 text, header only", 1e3 * th, info.bytes / th / 1e9, "-");
delete (name);
