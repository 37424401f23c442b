## -*- texinfo -*-
## @deftypefn {} {} sorvel_reduction_timing (@var{name}, @var{kernel}, @var{builtin}, @var{x}, @var{reps}, @var{bw})
## Times a reduction kernel (a handle of x, on the calling thread) against
## the Octave expression @var{builtin} on the array @var{x}, and its read
## rate against @var{bw}, this machine's single-thread read bandwidth in
## GB/s; prints one line.
## @end deftypefn
function sorvel_reduction_timing (name, kernel, builtin, x, reps, bw)
  t_oct = sorvel_median_time (@() builtin (x), reps, 1);
  t = sorvel_median_time (@() kernel (x), reps, 1);
  rate = 1e-9 * numel (x) * (4 + 4 * isa (x, "double")) / t;
  printf ("%-16s %-6s %8d x %-7d %8.2f ms  Octave %8.2f ms  %5.1f x  %5.1f GB/s = %3.0f %% of read\n",
          name, class (x), rows (x), columns (x), 1e3 * t, 1e3 * t_oct, t_oct / t, rate, 100 * rate / bw);
endfunction
