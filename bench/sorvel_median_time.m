## -*- texinfo -*-
## @deftypefn {} {@var{t} =} sorvel_median_time (@var{f}, @var{nout}, @var{reps}, @var{prepare})
## The median time in seconds of @var{reps} calls @var{f} (@var{a}), with
## one output requested when @var{nout} is 1 and none when it is 0 (the
## in-place forms of the element-wise kernels tell the two apart).  @var{a}
## is a fresh @var{prepare} () before every call, made outside the timing,
## or [] without @var{prepare}.  Outputs are released outside the timing.
## @end deftypefn
function t = sorvel_median_time (f, nout, reps, prepare)
  ts = zeros (reps, 1);
  for k = 1:reps
    a = [];
    if (nargin >= 4)
      a = prepare ();
    endif
    if (nout > 0)
      t0 = tic; y = f (a); ts(k) = toc (t0);
      clear y;
    else
      t0 = tic; f (a); ts(k) = toc (t0);
    endif
  endfor
  t = median (ts);
endfunction
