## -*- texinfo -*-
## @deftypefn {} {@var{c} =} sorvel_copy (@var{s})
## A copy of every array of the struct @var{s} with a buffer of its own
## (@code{c = s} would share the data that a kernel writes in place).  A
## complex array stays complex: @code{v + 0} of one whose imaginary parts are
## all zero is real, and @code{complex (v)} shares its data.
## @end deftypefn
function c = sorvel_copy (s)
  c = structfun (@copy_one, s, "UniformOutput", false);
endfunction

function c = copy_one (v)
  if (iscomplex (v))
    c = complex (real (v), imag (v));
  else
    c = v + 0;
  endif
endfunction
