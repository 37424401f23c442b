## vkdft_pinknoise as the application calls it: the first column of the
## caller's array shaped in place, compared with the same shaping written with
## Octave's fft and ifft, and with closed forms.

%!function y = pink (x)
%!  M = rows (x); k = (0:M-1)';
%!  g = 1 ./ sqrt (min (k, M - k) + 1);
%!  y = real (ifft (fft (x) .* g));
%!endfunction

## Odd and even lengths, powers of two and not, against fft/ifft; the mean is
## kept and the mean square does not grow.
%!test
%! for M = [2 3 4 5 8 9 100 1023 1024 4097]
%!   x = randn (M, 1) + 0.25;
%!   keep = x + 0;
%!   vkdft_pinknoise (x);
%!   want = pink (keep);
%!   err = max (abs (x - want)) / max (abs (keep));
%!   assert (err < 1e-13, "M = %d: relative error %g", M, err);
%!   assert (mean (x), mean (keep), 1e-13);
%!   assert (sumsq (x) <= sumsq (keep) * (1 + 1e-13));
%! endfor

## One sample, and so any row vector, stays exactly as it was; M = 2 gives
## (S + D/sqrt(2))/2 and (S - D/sqrt(2))/2 with S, D the sum and difference.
%!test
%! for x0 = {3.25, randn(1, 6)}
%!   x = x0{1} + 0;
%!   vkdft_pinknoise (x);
%!   assert (isequal (x, x0{1}));
%! endfor
%! x = [1.5; -0.25];
%! S = sum (x); D = x(1) - x(2);
%! vkdft_pinknoise (x);
%! assert (x, [S + D / sqrt(2); S - D / sqrt(2)] / 2, 4 * eps);

## An impulse at the first sample returns the filter's impulse response:
## (1 + 2 sum cos(2 pi k n/M)/sqrt(k+1))/M over k = 1 ... floor((M-1)/2), with
## (-1)^n/sqrt(M/2+1) more inside the bracket for even M.
%!test
%! for M = [9 10 64]
%!   n = (0:M-1)'; x = [1; zeros(M - 1, 1)];
%!   vkdft_pinknoise (x);
%!   k = 1:floor ((M - 1) / 2);
%!   h = 1 + 2 * cos (2 * pi * n * k / M) * (1 ./ sqrt (k' + 1));
%!   if (mod (M, 2) == 0)
%!     h += (-1) .^ n / sqrt (M / 2 + 1);
%!   endif
%!   assert (x, h / M, 1e-15);
%! endfor

## A constant column is kept; the columns after the first are not touched.
%!test
%! x = [-2.5 * ones(64, 1), randn(64, 2)];
%! keep = x + 0;
%! vkdft_pinknoise (x);
%! assert (x(:, 1), keep(:, 1), 1e-14);
%! assert (isequal (x(:, 2:3), keep(:, 2:3)));
%! x = randn (33, 3); keep = x + 0;
%! vkdft_pinknoise (x);
%! assert (x(:, 1), pink (keep(:, 1)), 1e-13);
%! assert (isequal (x(:, 2:3), keep(:, 2:3)));

## A NaN spreads into every sample; an empty signal writes nothing.
%!test
%! x = randn (16, 1); x(5) = NaN;
%! vkdft_pinknoise (x);
%! assert (all (isnan (x)));
%! vkdft_pinknoise (zeros (0, 1));
%! x = zeros (0, 3);
%! vkdft_pinknoise (x);
%! assert (size (x), [0 3]);

## Bad input raises the kernel's error and leaves the array unchanged.
%!test
%! x = randn (8, 1);
%! bad = {
%!   "missing_input", {}
%!   "type_error",    {complex(x, 1)}
%!   "type_error",    {single(x)}
%!   "type_error",    {int16(x)}
%!   "type_error",    {x > 0}
%!   "type_error",    {sparse(x)}
%!   "type_error",    {"noise"}
%!   "size_error",    {zeros(2^31, 0)}
%! };
%! sorvel_check_bad_inputs ("vkdft_pinknoise", bad);
