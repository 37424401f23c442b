## -*- texinfo -*-
## @deftypefn {} {@var{bytes} =} uff_test_encode (@var{v}, @var{width}, @var{format})
## The numbers @var{v} as a binary block (uint8 row): @var{width} 4 or 8
## bytes each, in @var{format} "ieee-le", "ieee-be", "vax" (F and D
## floating) or "ibm" (System/370 hexadecimal, big-endian).  Written from
## the formats' definitions; every value must be exact in the format (for
## IBM single: at most 21 significant bits; for VAX: within its exponent
## range).
## @end deftypefn
function bytes = uff_test_encode (v, width, format)
  v = v(:).';
  n = numel (v);
  switch (format)
    case {"ieee-le", "ieee-be"}
      if (width == 4)
        b = reshape (typecast (single (v), "uint8"), 4, n);
      else
        b = reshape (typecast (double (v), "uint8"), 8, n);
      endif
      if (strcmp (format, "ieee-be"))
        b = flipud (b);
      endif
    case "vax"
      if (width == 4)
        w = double (typecast (single (v), "uint32"));
        ## IEEE 1.f * 2^(E-127) is VAX 0.1f * 2^(E+2-128): exponent + 2.
        w(v != 0) += 2 * 2^23;
        hi = floor (w / 65536); lo = mod (w, 65536);
        b = [mod(hi, 256); floor(hi / 256); mod(lo, 256); floor(lo / 256)];
      else
        w = typecast (double (v), "uint64");
        s = bitshift (w, -63);
        E = bitand (bitshift (w, -52), uint64 (2047));
        f = bitand (w, uint64 (2^52 - 1));
        ## IEEE 1.f * 2^(E-1023) is VAX 0.1f * 2^(e-128) with e = E - 894.
        e = E - uint64 (894);
        x = bitor (bitor (bitshift (s, 63), bitshift (e, 55)), bitshift (f, 3));
        x(v == 0) = 0;
        b = zeros (8, n);
        for k = 0:3
          word = double (bitand (bitshift (x, -(48 - 16 * k)), uint64 (65535)));
          b(2 * k + 1, :) = mod (word, 256);
          b(2 * k + 2, :) = floor (word / 256);
        endfor
      endif
    case "ibm"
      b = zeros (width, n);
      for i = 1:n
        a = abs (v(i));
        if (a == 0)
          continue;
        endif
        [~, ex] = log2 (a);          # a = m * 2^ex, m in [0.5, 1)
        q = ceil (ex / 4);           # a = F * 16^q, F in [1/16, 1)
        F = a / 2^(4 * q);
        s = (v(i) < 0) * 128;
        if (width == 4)
          frac = F * 2^24;
          assert (frac == round (frac), "value %g not exact in IBM single", v(i));
          b(:, i) = [s + q + 64; floor(frac / 65536); mod(floor(frac / 256), 256); mod(frac, 256)];
        else
          frac = uint64 (F * 2^56);  # exact: F has at most 53 bits
          b(1, i) = s + q + 64;
          for k = 2:8
            b(k, i) = double (bitand (bitshift (frac, -8 * (8 - k)), uint64 (255)));
          endfor
        endif
      endfor
    otherwise
      error ("unknown format %s", format);
  endswitch
  bytes = uint8 (b(:).');
endfunction
