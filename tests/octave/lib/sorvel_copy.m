## -*- texinfo -*-
## @deftypefn {} {@var{c} =} sorvel_copy (@var{s})
## A copy of every array of the struct @var{s} with a buffer of its own
## (@code{c = s} would share the data that a kernel writes in place).
## @end deftypefn
function c = sorvel_copy (s)
  c = structfun (@(v) v + 0, s, "UniformOutput", false);
endfunction
