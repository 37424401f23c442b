## -*- texinfo -*-
## @deftypefn {} {[@dots{}] =} sorvel_under_load (@var{busy}, @var{f})
## Calls @var{f} () while @var{busy} other processes keep one core each busy
## (what a measurement application's acquisition and display threads do),
## and returns its outputs.  The busy processes are started for the call
## and ended by their process ids afterwards, also when @var{f} fails.
## @end deftypefn
function varargout = sorvel_under_load (busy, f)
  pids = {};
  for b = 1:busy
    [~, out] = system ("timeout 600 sh -c 'while :; do :; done' >/dev/null 2>&1 & echo $!");
    pids{end+1} = strtrim (out);
  endfor
  unwind_protect
    pause (0.5);
    varargout = cell (1, max (nargout, 1));
    [varargout{:}] = f ();
  unwind_protect_cleanup
    for b = 1:numel (pids)
      system (["kill " pids{b} " 2>/dev/null"]);
    endfor
  end_unwind_protect
endfunction
