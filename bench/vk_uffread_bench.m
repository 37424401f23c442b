## vk_uffread on 100 MB of function values in the page cache: the binary
## form (58b) in IEEE, VAX and IBM numbers, the IEEE block against reading
## the same bytes with fread, and the text form.
## Run from the repository root: octave-cli bench/vk_uffread_bench.m
## (SORVEL_MEX_DIR selects another plug-in directory than build/mex).
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
reps = 7;

function [name, want] = write_function (binary, format, n, numbers = "ieee-le")
  ## One dataset 58 of n values, ramp ordinates, even abscissa; in the binary
  ## form its block in the number format `numbers` ("ieee-le", "vax",
  ## "ibm").  want: the ordinates the reader must return.
  name = [tempname() ".unv"];
  fid = fopen (name, "w");
  e = "\n";
  if (binary)
    fp = struct ("ieee_le", 2, "vax", 1, "ibm", 3).(strrep (numbers, "-", "_"));
    head = sprintf ("%6db%6d%6d%12d%12d", 58, 1, fp, 11, 0);
  else
    head = "    58";
  endif
  fprintf (fid, "%s", ["    -1" e head e "bench" e "NONE" e "NONE" e "NONE" e "NONE" e ...
    sprintf("%5d%10d%5d%10d %-10s%10d%4d %-10s%10d%4d", 1, 0, 0, 0, "P", 1, 1, "NONE", 0, 0) e ...
    sprintf("%10d%10d%10d%13.5E%13.5E%13.5E", format, n, 1, 0, 1e-3, 0) e ...
    repmat([sprintf("%10d%5d%5d%5d %-20s %-20s", 17, 0, 0, 0, "Time", "s") e], 1, 4)]);
  y = single (sin ((1:n)' * 1e-3));
  if (format == 4)
    want = double (y);
  else
    want = y;
  endif
  if (binary)
    [bytes, want] = encode_block (want, numbers);
    fwrite (fid, bytes, "uint8");
    clear bytes;
  else
    fprintf (fid, "%13.5E%13.5E%13.5E%13.5E%13.5E%13.5E\n", y);
    if (mod (n, 6))
      fprintf (fid, "\n");
    endif
  endif
  fprintf (fid, "%s", [e "    -1" e]);
  fclose (fid);
endfunction

function [bytes, v] = encode_block (v, numbers)
  ## The numbers v (nonzero, magnitude below 1) as a binary block (uint8),
  ## and the values the block holds (IBM single keeps only the leading bits).
  dbl = isa (v, "double");
  switch (numbers)
    case "ieee-le"
      bytes = typecast (v, "uint8");
    case "vax"
      if (! dbl)
        ## IEEE 1.f * 2^(E-127) is VAX 0.1f * 2^(E+2-128); 16-bit words,
        ## the most significant first.
        w = typecast (v, "uint32") + uint32 (2^24);
        bytes = typecast (bitor (bitshift (w, 16), bitshift (w, -16)), "uint8");
      else
        ## Exponent 1023-based to 128-based, 52 fraction bits to 55.
        w = typecast (v, "uint64");
        s = bitand (w, bitshift (uint64 (1), 63));
        x = bitor (s, bitshift (bitxor (w, s), 3) - bitshift (uint64 (894), 55));
        bytes = typecast (flipud (reshape (typecast (x, "uint16"), 4, [])), "uint8");
      endif
    case "ibm"
      ## 0.fff * 16^(q-64), big-endian; single keeps 20 to 24 bits of v.
      a = abs (double (v));
      [~, ex] = log2 (a);
      q = ceil (ex / 4);
      s = double (v < 0);
      if (! dbl)
        frac = floor (a .* 2 .^ (24 - 4 * q));
        w = uint32 (s * 2^31 + (q + 64) * 2^24 + frac);
        v = single ((1 - 2 * s) .* frac .* 2 .^ (4 * q - 24));
      else
        w = bitor (bitshift (uint64 (s * 128 + q + 64), 56), uint64 (a .* 2 .^ (56 - 4 * q)));
      endif
      bytes = typecast (flipud (reshape (typecast (w, "uint8"), 4 * (1 + dbl), [])), "uint8");
  endswitch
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
printf ("vk_uffread, %d repetitions, medians, interleaved\n", reps);
printf ("%-26s %10s %10s %10s %8s %8s\n", "file", "kernel ms", "MB/s", "fread ms", "ratio",
        "vs IEEE");
for c = {4, "float64=>double", 8; 2, "float32=>single", 4}'
  [format, precision, bytes] = c{:};
  n = mb / bytes;
  formats = {"ieee-le", "vax", "ibm"};
  names = cell (size (formats));
  for i = 1:numel (formats)
    [names{i}, want] = write_function (true, format, n, formats{i});
    [s, d] = vk_uffread (names{i});  # into the page cache
    assert (s, 1);
    assert (isequal (d{1}.data, want));
    clear d want;
  endfor
  [~, w] = read_with_fread (names{1}, n, precision);
  [s, d] = vk_uffread (names{1});
  assert (isequal (d{1}.data, w));
  clear d w;
  ## One repetition of every file in turn, so that the machine's drift
  ## touches all alike.
  ts = zeros (reps, numel (formats));
  for r = 1:reps
    for i = 1:numel (formats)
      t0 = tic; read_with_kernel (names{i}); ts(r, i) = toc (t0);
    endfor
  endfor
  tk = median (ts);
  tf = sorvel_median_time (@() read_with_fread (names{1}, n, precision), reps);
  for i = 1:numel (formats)
    label = sprintf ("58b %s, %d-byte values", formats{i}, bytes);
    if (i == 1)
      printf ("%-26s %10.1f %10.0f %10.1f %8.2f %8.2f\n", label, 1e3 * tk(i), mb / tk(i) / 1e6,
              1e3 * tf, tf / tk(i), 1);
    else
      printf ("%-26s %10.1f %10.0f %10s %8s %8.2f\n", label, 1e3 * tk(i), mb / tk(i) / 1e6,
              "-", "-", tk(1) / tk(i));
    endif
    delete (names{i});
  endfor
endfor
n = round (mb / 13);
name = write_function (false, 2, n);
info = dir (name);
[s, d] = vk_uffread (name);
assert (s, 1);
clear d;
tk = sorvel_median_time (@() read_with_kernel (name), 3);
printf ("%-26s %10.1f %10.0f\n", sprintf ("58 text, %.0f MB", info.bytes / 1e6), 1e3 * tk,
        info.bytes / tk / 1e6);
th = sorvel_median_time (@() read_with_kernel (name, 1), 3);
printf ("%-26s %10.1f %10.0f\n", "58 text, header only", 1e3 * th, info.bytes / th / 1e6);
delete (name);
