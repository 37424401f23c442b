## -*- texinfo -*-
## @deftypefn  {} {@var{keep} =} sorvel_snapshot (@var{args})
## @deftypefnx {} {@var{changed} =} sorvel_snapshot (@var{args}, @var{keep})
## With one input: copies, with buffers of their own, of the arrays in the
## cell @var{args} that a plug-in could write: numeric, logical and char
## arrays, also inside cells, element by element.  With two: the indices of
## the arguments holding an array whose values now differ from its copy in
## @var{keep} (NaN matching NaN).  Values that are not arrays (handles,
## structs, objects) are not compared.
## @end deftypefn
function r = sorvel_snapshot (args, keep)
  if (nargin < 2)
    r = cellfun (@copy, args, "UniformOutput", false);
  else
    r = find (! cellfun (@same, args, keep));
  endif
endfunction

function c = copy (v)
  if (iscell (v))
    c = cellfun (@copy, v, "UniformOutput", false);
  elseif (isnumeric (v) || islogical (v) || ischar (v))
    c = v + 0;
  else
    c = struct ("not_an_array", {});
  endif
endfunction

function t = same (v, c)
  if (isstruct (c) && isfield (c, "not_an_array"))
    t = true;
  elseif (iscell (c))
    t = iscell (v) && isequal (size (v), size (c)) && all (cellfun (@same, v(:), c(:)));
  else
    t = isequaln (v, c);
  endif
endfunction
