## Calls whose arrays hold no elements but have huge extents (2^31 - 1 or
## 2^40 rows or columns): there is nothing to compute, so no work memory may
## follow the extents.  ctest runs this under an address-space limit of
## about 4 GB (octave-cli with every plug-in loaded needs about 230 MB):
## work memory reserved by such extents exceeds it, and the call would
## raise out_of_memory.  SORVEL_KERNEL names the plug-in (one per process,
## so that a call that never returns names its plug-in); unset, all.

## The address-space limit of this process in bytes (Inf: none).
%!function b = address_limit ()
%!  t = regexp (fileread ("/proc/self/limits"), 'Max address space\s+(\S+)', "tokens", "once");
%!  b = str2double (t{1});
%!  if (isnan (b))
%!    b = Inf;
%!  endif
%!endfunction

%!test
%! assert (address_limit () <= 8e9, "run under an address-space limit (ulimit -v 4000000)");
%! failures = {};
%! for r = sorvel_plugin_calls (getenv ("SORVEL_KERNEL"))
%!   failures = [failures, sorvel_check_empty_extents(r)];
%! endfor
%! assert (isempty (failures), "%d calls went wrong:\n%s", numel (failures), strjoin (failures, "\n"));
