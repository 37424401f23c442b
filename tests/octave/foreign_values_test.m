## Every plug-in, every slot of a valid call, with values of classes no slot
## takes: a function handle, structs, a cell, a sparse matrix, classdef
## objects.  Each call is refused (or, for the plug-ins that never raise,
## ends with a failure status), Octave lives on, and nothing is written.
## SORVEL_KERNEL names the plug-in to check (ctest runs one per process, so
## that a call that ended the process names its plug-in); unset, all.  Each
## call is named on a line of its own before it is made.

%!test
%! failures = {};
%! for r = sorvel_plugin_calls (getenv ("SORVEL_KERNEL"))
%!   failures = [failures, sorvel_check_foreign_values(r)];
%! endfor
%! assert (isempty (failures), "%d calls went wrong:\n%s", numel (failures), strjoin (failures, "\n"));
