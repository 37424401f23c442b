## -*- texinfo -*-
## @deftypefn {} {} sorvel_elementwise_bench (@var{name}, @var{builtin}, @var{forms}, @var{x}, @var{reps})
## Times an element-wise kernel against the Octave expression @var{builtin}
## (a handle of x) on the array @var{x} and prints one line per form.
## @var{forms} is a cell of rows @{label, handle, nout, prepare@}: handle
## takes one argument (a fresh prepare () when prepare is a handle, else
## []) and is called with nout outputs requested.
## @end deftypefn
function sorvel_elementwise_bench (name, builtin, forms, x, reps)
  t_oct = sorvel_median_time (@(a) builtin (x), 1, reps);
  printf ("%s, %s %d x %d: Octave %.2f ms\n", name, class (x), rows (x), columns (x), 1e3 * t_oct);
  for k = 1:rows (forms)
    [label, f, nout, prepare] = forms{k, :};
    if (isa (prepare, "function_handle"))
      t = sorvel_median_time (f, nout, reps, prepare);
    else
      t = sorvel_median_time (f, nout, reps);
    endif
    printf ("  %-12s %8.2f ms  %6.1f x Octave\n", label, 1e3 * t, t_oct / t);
  endfor
endfunction
