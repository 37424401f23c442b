## -*- texinfo -*-
## @deftypefn {} {[@var{outs}, @var{err}] =} sorvel_call_plugin (@var{kernel}, @var{args}, @var{nout})
## Calls the plug-in @var{kernel} with the arguments @var{args}@{:@} and
## @var{nout} outputs, which come back in the cell @var{outs}; @var{err} is
## the error it raised, or empty.
## @end deftypefn
function [outs, err] = sorvel_call_plugin (kernel, args, nout)
  outs = cell (1, nout);
  err = [];
  try
    if (nout > 0)
      [outs{:}] = feval (kernel, args{:});
    else
      feval (kernel, args{:});
    endif
  catch e
    err = e;
  end_try_catch
endfunction
