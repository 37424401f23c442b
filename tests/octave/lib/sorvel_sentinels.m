## -*- texinfo -*-
## @deftypefn {} {@var{s} =} sorvel_sentinels (@var{s})
## Every array of the struct @var{s} filled with a value no kernel writes by
## chance: 7 in real arrays, 7 - 7i in complex ones (which stay complex).
## Compare against a copy taken with @code{structfun (@@(v) v + 0, @dots{})}.
## @end deftypefn
function s = sorvel_sentinels (s)
  s = structfun (@fill, s, "UniformOutput", false);
endfunction

function v = fill (v)
  if (iscomplex (v))
    v(:) = complex (7, -7);
  else
    v(:) = 7;
  endif
endfunction
