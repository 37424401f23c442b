## -*- texinfo -*-
## @deftypefn  {} {@var{t} =} sorvel_median_time (@var{f}, @var{reps})
## @deftypefnx {} {@var{t} =} sorvel_median_time (@var{f}, @var{reps}, @var{nout})
## @deftypefnx {} {@var{t} =} sorvel_median_time (@var{f}, @var{reps}, @var{nout}, @var{prepare})
## The median wall time in seconds of @var{reps} calls of @var{f}, with no
## output requested, or one when @var{nout} is 1 (the in-place forms of the
## element-wise kernels tell the two apart; the output is released outside
## the timing).  With @var{prepare}, every call is @var{f} (@var{a}) with a
## fresh @var{a} = @var{prepare} () made outside the timing.
## @end deftypefn
function t = sorvel_median_time (f, reps, nout, prepare)
  if (nargin < 3)
    nout = 0;
  endif
  ts = zeros (reps, 1);
  for k = 1:reps
    if (nargin >= 4)
      a = prepare ();
      g = @() f (a);
    else
      g = f;
    endif
    if (nout > 0)
      t0 = tic; y = g (); ts(k) = toc (t0);
      clear y;
    else
      t0 = tic; g (); ts(k) = toc (t0);
    endif
  endfor
  t = median (ts);
endfunction
