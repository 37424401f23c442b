## -*- texinfo -*-
## @deftypefn {} {@var{bytes} =} uff_test_dataset58 (@var{f})
## The bytes (uint8 row) of one dataset 58, delimiters included, as a
## measurement system writes it.  Fields of @var{f} (all optional):
## format (dataFormatType, 2), even (1), x0 (0), dx (1), absc (abscissa
## data type, 17), x (uneven abscissa), y (ordinates, complex for formats 5
## and 6), binary (false), number ("ieee-le", "ieee-be", "vax", "ibm"),
## lines (line count of the binary header, 11), eol ("\n").
## @end deftypefn
function bytes = uff_test_dataset58 (f)
  d = struct ("format", 2, "even", 1, "x0", 0, "dx", 1, "absc", 17, "x", [], "y", [],
              "binary", false, "number", "ieee-le", "lines", 11, "eol", "\n");
  for k = fieldnames (f)'
    d.(k{1}) = f.(k{1});
  endfor
  e = d.eol;
  cplx = d.format >= 5;
  dbl = d.format == 4 || d.format == 6;
  n = numel (d.y);
  if (d.binary)
    codes = struct ("ieee_le", [2 1], "ieee_be", [2 2], "vax", [1 1], "ibm", [3 2]);
    c = codes.(strrep (d.number, "-", "_"));
    head = sprintf ("%6db%6d%6d%12d%12d", 58, c(2), c(1), d.lines, 0);
  else
    head = "    58";
  endif
  t = ["    -1" e head e "  Test function" e "NONE" e "01-Jan-24 12:00:00" e ...
       "NONE" e "NONE" e ...
       sprintf("%5d%10d%5d%10d %-10s%10d%4d %-10s%10d%4d", 1, 7, 0, 0, "Point A", 101, 3, "NONE", 0, 0) e ...
       sprintf("%10d%10d%10d%13.5E%13.5E%13.5E", d.format, n, d.even, d.x0, d.dx, 0) e ...
       sprintf("%10d%5d%5d%5d %-20s %-20s", d.absc, 0, 0, 0, "Time", "s") e ...
       sprintf("%10d%5d%5d%5d %-20s %-20s", 12, 1, 0, 0, "Acceleration", "m/s^2") e ...
       sprintf("%10d%5d%5d%5d %-20s %-20s", 0, 0, 0, 0, "NONE", "NONE") e ...
       sprintf("%10d%5d%5d%5d %-20s %-20s", 0, 0, 0, 0, "NONE", "NONE") e];
  y = d.y(:).';
  if (cplx)
    comps = [real(y); imag(y)];
  else
    comps = y;
  endif
  w = 4 + 4 * dbl;
  if (d.binary)
    block = reshape (uff_test_encode (comps(:), w, d.number), w * rows (comps), n);
    if (! d.even)
      block = [reshape(uff_test_encode (d.x, 4, d.number), 4, n); block];
    endif
    bytes = [uint8(t) block(:).' uint8([e "    -1" e])];
    return;
  endif
  ## Text: the items of every value in the fields of its reader code.
  if (d.even)
    items = comps;
    widths = repmat (13 + 7 * dbl, rows (comps), 1);
  else
    items = [d.x(:).'; comps];
    widths = [13; repmat(13 + 7 * dbl, rows (comps), 1)];
  endif
  widths = repmat (widths, 1, n);
  if (! dbl)
    per_line = 6;
  elseif (d.even || ! cplx)
    per_line = 4;
  else
    per_line = 3;
  endif
  body = "";
  for i = 1:numel (items)
    if (widths(i) == 13)
      body = [body sprintf("%13.5E", items(i))];
    else
      body = [body sprintf("%20.12E", items(i))];
    endif
    if (mod (i, per_line) == 0 || i == numel (items))
      body = [body e];
    endif
  endfor
  bytes = uint8 ([t body "    -1" e]);
endfunction
