## -*- texinfo -*-
## @deftypefn  {} {} sorvel_check_close (@var{got}, @var{want}, @var{what})
## @deftypefnx {} {} sorvel_check_close (@var{got}, @var{want}, @var{what}, @var{tol})
## Fails, naming @var{what}, unless the largest error of @var{got} against
## @var{want}, relative to max (1, max (abs (@var{want}(:)))), is below
## @var{tol} (1e-12 unless given).
## @end deftypefn
function sorvel_check_close (got, want, what, tol)
  if (nargin < 4)
    tol = 1e-12;
  endif
  scale = max (1, max (abs (want(:))));
  err = max (abs (got(:) - want(:))) / scale;
  assert (err < tol, "%s: relative error %g", what, err);
endfunction
