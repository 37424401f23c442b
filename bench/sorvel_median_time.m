## -*- texinfo -*-
## @deftypefn {} {@var{t} =} sorvel_median_time (@var{f}, @var{reps})
## The median wall time in seconds of @var{reps} calls of @var{f}.
## @end deftypefn
function t = sorvel_median_time (f, reps)
  ts = zeros (reps, 1);
  for k = 1:reps
    t0 = tic; f (); ts(k) = toc (t0);
  endfor
  t = median (ts);
endfunction
