## -*- texinfo -*-
## @deftypefn  {} {} sorvel_check_ulps (@var{got}, @var{want}, @var{what})
## @deftypefnx {} {} sorvel_check_ulps (@var{got}, @var{want}, @var{what}, @var{n})
## Fails, naming @var{what}, unless @var{got} has the class and size of
## @var{want} and every element lies within @var{n} (4 unless given) units in
## the last place of the matching element of @var{want}, in its class; equal
## infinities and NaN where @var{want} is NaN count as equal.
## @end deftypefn
function sorvel_check_ulps (got, want, what, n)
  if (nargin < 4)
    n = 4;
  endif
  assert (strcmp (class (got), class (want)), "%s: class %s, want %s", what, class (got), class (want));
  assert (isequal (size (got), size (want)), "%s: size differs", what);
  same = (got == want) | (isnan (got) & isnan (want));
  err = abs (double (got) - double (want)) ./ double (eps (want));
  bad = ! same & ! (err <= n);
  if (any (bad(:)))
    k = find (bad, 1);
    error ("%s: element %d is %.17g, want %.17g (%g units in the last place)", what, k,
           double (got(k)), double (want(k)), err(k));
  endif
endfunction
