## -*- texinfo -*-
## @deftypefn  {} {} sorvel_check_close_each (@var{got}, @var{want}, @var{what})
## @deftypefnx {} {} sorvel_check_close_each (@var{got}, @var{want}, @var{what}, @var{tol})
## Fails, naming @var{what}, unless the error of every element of @var{got}
## against @var{want}, relative to the larger of 1 and the magnitude of that
## element of @var{want}, is below @var{tol} (1e-13 unless given).
## @end deftypefn
function sorvel_check_close_each (got, want, what, tol)
  if (nargin < 4)
    tol = 1e-13;
  endif
  err = max (abs (got(:) - want(:)) ./ max (1, abs (want(:))));
  assert (err < tol, "%s: relative error %g", what, err);
endfunction
