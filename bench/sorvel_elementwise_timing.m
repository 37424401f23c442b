## -*- texinfo -*-
## @deftypefn {} {} sorvel_elementwise_timing (@var{name}, @var{builtin}, @var{forms}, @var{x}, @var{reps})
## Times an element-wise kernel against the Octave expression @var{builtin}
## (a handle of x) on the array @var{x} and prints one line per form.
## @var{forms} is a cell of rows @{label, handle, nout, prepare@}: handle is
## called with nout outputs requested, with a fresh prepare () as its
## argument when prepare is a handle and without one otherwise.  Each form
## is timed again with three cores kept busy by other processes.
## @end deftypefn
function sorvel_elementwise_timing (name, builtin, forms, x, reps)
  t_oct = sorvel_median_time (@() builtin (x), reps, 1);
  printf ("%s, %s %d x %d: Octave %.2f ms\n", name, class (x), rows (x), columns (x), 1e3 * t_oct);
  for k = 1:rows (forms)
    [label, f, nout, prepare] = forms{k, :};
    if (isa (prepare, "function_handle"))
      time = @() sorvel_median_time (f, reps, nout, prepare);
    else
      time = @() sorvel_median_time (f, reps, nout);
    endif
    t = time ();
    t_busy = sorvel_under_load (3, time);
    printf ("  %-12s %8.2f ms  %6.1f x Octave   3 cores busy: %8.2f ms\n", label, 1e3 * t,
            t_oct / t, 1e3 * t_busy);
  endfor
endfunction
