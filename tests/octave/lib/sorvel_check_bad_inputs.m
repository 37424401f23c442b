## -*- texinfo -*-
## @deftypefn  {} {} sorvel_check_bad_inputs (@var{kernel}, @var{bad})
## @deftypefnx {} {} sorvel_check_bad_inputs (@var{kernel}, @var{bad}, @var{prefix})
## Calls the plug-in named @var{kernel} once for every row
## @{@var{id}, @var{args}@} of the two-column cell @var{bad}, with the
## arguments @var{args}@{:@}.  Each call must raise the identifier
## "@var{prefix}:@var{id}" (@var{prefix} is @var{kernel} unless given) and
## leave every numeric or logical argument as it was (NaN matching NaN).
## @end deftypefn
function sorvel_check_bad_inputs (kernel, bad, prefix)
  if (nargin < 3)
    prefix = kernel;
  endif
  for i = 1:rows (bad)
    args = bad{i, 2};
    copied = cellfun (@(v) isnumeric (v) || islogical (v), args);
    keep = cell (size (args));
    for j = find (copied(:))'
      keep{j} = args{j} + 0;  # a copy with a buffer of its own
    endfor
    id = "";
    try
      feval (kernel, args{:});
    catch err
      id = err.identifier;
    end_try_catch
    assert (strcmp (id, [prefix ":" bad{i, 1}]), "case %d raised '%s'", i, id);
    for j = find (copied(:))'
      assert (isequaln (args{j}, keep{j}), "case %d: input %d changed", i, j);
    endfor
  endfor
endfunction
