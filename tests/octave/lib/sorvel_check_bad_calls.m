## -*- texinfo -*-
## @deftypefn {} {} sorvel_check_bad_calls (@var{kernel}, @var{cases}, @var{outputs})
## Runs every row @{@var{id}, @var{call}@} of the two-column cell @var{cases}:
## @var{call} receives, as separate arguments, the fresh arrays of the cell
## that @var{outputs} () returns.  Each call must raise the identifier
## "@var{kernel}:@var{id}" and leave those arrays as they were.
## @end deftypefn
function sorvel_check_bad_calls (kernel, cases, outputs)
  for c = 1:rows (cases)
    out = outputs ();
    old = cellfun (@(v) v + 0, out, "UniformOutput", false);
    id = "";
    try
      cases{c, 2} (out{:});
    catch err
      id = err.identifier;
    end_try_catch
    assert (id, [kernel ":" cases{c, 1}], sprintf ("case %d", c));
    assert (out, old);
  endfor
endfunction
