## -*- texinfo -*-
## @deftypefn {} {@var{failures} =} sorvel_check_foreign_values (@var{r})
## Calls the plug-in of the row @var{r} of @code{sorvel_plugin_calls ()}
## with its valid call, and then once for every slot of that call and every
## value of @code{sorvel_foreign_values ()}, that slot (or, in a cell slot,
## its first or last cell) replaced by the value.  Each such call must be
## refused with an identifier "@var{prefix}:...", or, for a plug-in that
## never raises, end with a status other than 1; in a slot that takes any
## value it must behave as @code{r.check_any} says.  A refusal must be the
## slot's own check, not the frame's last guard ("...:internal_error").  No call may change an
## array it was given, nor leave anything outside its arguments where it
## was refused.  Before each call a line names it, so that a call that ends
## the process is known.  Returns what went wrong, one text per call
## (empty when all went well).
## @end deftypefn
function failures = sorvel_check_foreign_values (r)
  failures = {};
  ## The valid call itself succeeds: a refusal below is the value's doing.
  [outs, err, ~, ~, msg] = run (r, r.call (), sprintf ("%s: the valid call", r.kernel));
  if (! isempty (err))
    failures{end + 1} = sprintf ("%s: the valid call raised %s: %s", r.kernel, err.identifier,
                                 err.message);
    return;
  elseif (r.status && ! isequal (outs{1}, 1))
    failures{end + 1} = sprintf ("%s: the valid call gave status %g", r.kernel, outs{1});
    return;
  elseif (! isempty (msg))
    failures{end + 1} = sprintf ("%s: the valid call %s", r.kernel, msg);
  endif

  values = sorvel_foreign_values ();
  ## Every slot, and the first and last cell of every cell slot.
  c = r.call ();
  remove_files (c);
  n = numel (c.args);
  places = [(1:n)', zeros(n, 1)];
  for s = r.cells(:)'
    places(end + 1, :) = [s, 1];
    places(end + 1, :) = [s, numel(c.args{s})];
  endfor
  any_slots = [r.any.slot];

  for p = places'
    [slot, cell_index] = deal (p(1), p(2));
    takes_any = cell_index == 0 && any (any_slots == slot);
    for v = 1:rows (values)
      if (cell_index == 0)
        what = sprintf ("%s: input %d = %s", r.kernel, slot, values{v, 1});
      else
        what = sprintf ("%s: input %d, cell %d = %s", r.kernel, slot, cell_index, values{v, 1});
      endif
      value = values{v, 2} ();
      c = r.call ();
      if (cell_index == 0)
        c.args{slot} = value;
      else
        c.args{slot}{cell_index} = value;
      endif
      [outs, err, changed, left, msg] = run (r, c, what, value, takes_any);
      problems = {};
      if (takes_any || r.status)
        if (! isempty (err))
          problems{end + 1} = sprintf ("raised %s (%s); it never raises", err.identifier, err.message);
        elseif (takes_any)
          if (! isempty (msg))
            problems{end + 1} = msg;
          endif
        elseif (! (isnumeric (outs{1}) && isscalar (outs{1})) || outs{1} == 1)
          problems{end + 1} = sprintf ("status %s, want a failure status", mat2str (outs{1}));
        endif
      elseif (isempty (err))
        problems{end + 1} = "was not refused";
      elseif (! strncmp (err.identifier, [r.prefix ":"], numel (r.prefix) + 1))
        problems{end + 1} = sprintf ("raised '%s' (%s), want %s:...", err.identifier, err.message,
                                     r.prefix);
      elseif (strcmp (err.identifier, [r.prefix ":internal_error"]))
        ## The frame's last guard, not the slot's own check, stopped the call.
        problems{end + 1} = sprintf ("refused only as %s (%s)", err.identifier, err.message);
      endif
      if (! isempty (changed))
        problems{end + 1} = sprintf ("changed input %s", mat2str (changed));
      endif
      if (! takes_any && ! isempty (left))
        problems{end + 1} = sprintf ("left %s", left);
      endif
      if (! isempty (problems))
        failures{end + 1} = [what ": " strjoin(problems, "; ")];
      endif
    endfor
  endfor
endfunction

## One call of the row's plug-in: its outputs and error, the arguments it
## changed, what it left outside its arguments, and, for a valid call or a
## slot that takes any value, what r.check_any or the writes check found.
function [outs, err, changed, left, msg] = run (r, c, what, value, takes_any)
  valid = nargin < 4;
  ## The call's files and what prepare made are cleared away however this
  ## ends.
  ctx = [];
  prepared = false;
  unwind_protect
    if (! isempty (r.prepare))
      ctx = r.prepare ();
      prepared = true;
    endif
    keep = sorvel_snapshot (c.args);
    printf ("%s\n", what);
    fflush (stdout);
    [outs, err] = sorvel_call_plugin (r.kernel, c.args, c.nout);
    changed = sorvel_snapshot (c.args, keep);
    left = "";
    if (! isempty (r.outside))
      left = r.outside (ctx);
    endif
    msg = "";
    if (valid)
      ## A write of the valid call shows in the comparison: so would one of a
      ## refused call.
      if (r.writes && isempty (changed))
        msg = "changed none of its arguments";
      elseif (! r.writes && ! isempty (changed))
        msg = sprintf ("changed input %s", mat2str (changed));
        changed = [];
      endif
    elseif (takes_any && isempty (err))
      msg = r.check_any (value, outs, ctx);
    endif
    if (valid)
      changed = [];
    endif
  unwind_protect_cleanup
    if (prepared && ! isempty (r.finish))
      r.finish (ctx);
    endif
    remove_files (c);
  end_unwind_protect
endfunction

function remove_files (c)
  if (isfield (c, "files"))
    for f = c.files
      if (exist (f{1}, "file"))
        delete (f{1});
      endif
    endfor
  endif
endfunction
