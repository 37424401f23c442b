## -*- texinfo -*-
## @deftypefn {} {[@var{failures}, @var{seconds}] =} sorvel_check_empty_extents (@var{r})
## Runs the calls @code{r.empty ()} of the row @var{r} of
## @code{sorvel_plugin_calls ()}: arrays without elements, extents up to
## 2^40.  There is nothing to compute, so each call must return, or be
## refused with a size or line-count error, without running out of memory.
## Before each call a line names it; after it, the seconds it took.
## Returns what went wrong, one text per call, and the seconds of every
## call.
## @end deftypefn
function [failures, seconds] = sorvel_check_empty_extents (r)
  failures = {};
  seconds = [];
  if (isempty (r.empty))
    return;
  endif
  for e = r.empty ()'
    what = sprintf ("%s: %s", r.kernel, e.label);
    printf ("%s\n", what);
    fflush (stdout);
    start = tic ();
    [~, err] = sorvel_call_plugin (r.kernel, e.args, e.nout);
    seconds(end + 1) = toc (start);
    printf ("  returned after %.3f s\n", seconds(end));
    if (isempty (err))
      continue;
    endif
    accepted = strcat ([r.prefix ":"], {"size_error", "line_count"});
    if (! any (strcmp (err.identifier, accepted)))
      failures{end + 1} = sprintf ("%s: raised '%s' (%s)", what, err.identifier, err.message);
    endif
  endfor
endfunction
