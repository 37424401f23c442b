## vk_levelrecorder_expavg as the application calls it: the exponential time
## weighting against Octave's filter and the closed forms of IEC 61672-1, the
## statistics, blocks carried over, empty blocks and bad input.

## The recursion written with filter, and the statistics from it.
%!function [y, s, S] = expavg_ref (x, p, q, s)
%!  a = exp ((-1 / q) / p); b = 1 - a; c = 1 - b;
%!  y = zeros (size (x));
%!  for j = 1:columns (x)
%!    y(:, j) = filter (b, [1, -c], x(:, j) .^ 2, c * s(1, j));
%!  endfor
%!  if (rows (x) > 0)
%!    s(1, :) = y(end, :);
%!  endif
%!  S = single (10 * log10 ([max(y, [], 1); min(y, [], 1); mean(y, 1)]));
%!endfunction

## Four channels against filter; row 2 of the state keeps what it held.
%!test
%! x = randn (5000, 4); s = [rand(1, 4); 7 8 9 10]; s0 = s + 0;
%! y = zeros (5000, 4);
%! S = vk_levelrecorder_expavg (x, y, 0.125, 48000, s);
%! [yr, sr, Sr] = expavg_ref (x, 0.125, 48000, s0);
%! sorvel_check_close_each (y, yr, "mean squares", 1e-12);
%! sorvel_check_close_each (s, sr, "state", 1e-12);
%! assert (s(2, :), [7 8 9 10]);
%! assert (class (S), "single");
%! assert (S, Sr, 1e-4);

## IEC 61672-1: after a tone stops, F weighting (0.125 s) decays at
## 10 log10(e)/0.125 = 34.7 dB/s and S weighting (1 s) at 4.3 dB/s; during a
## steady sine the mean square settles at A^2/2 (to within exp(-t/tau)), with
## the ripple of the weighting's response at twice the tone's frequency.
%!test
%! fs = 48000; t = (0:fs - 1)'; A = 2;
%! x = [A * sin(2 * pi * 1000 * t / fs); zeros(fs / 2, 1)];
%! for tau = [0.125 1]
%!   y = zeros (size (x)); s = zeros (2, 1);
%!   vk_levelrecorder_expavg (x, y, tau, fs, s);
%!   L = 10 * log10 (y);
%!   slope = (L(fs + 0.4 * fs) - L(fs + 0.1 * fs)) / 0.3;
%!   assert (slope, -10 * log10 (e) / tau, 1e-6);
%! endfor
%! y = zeros (size (x)); s = zeros (2, 1);
%! vk_levelrecorder_expavg (x, y, 0.125, fs, s);
%! steady = y(fs - 48 * 10 + 1:fs);
%! c = exp (-1 / (0.125 * fs)); w = 2 * pi * 1000 / fs;
%! assert (mean (steady), A ^ 2 / 2 * (1 - c ^ fs), 2e-5 * A ^ 2);
%! ripple = A ^ 2 * (1 - c) / abs (1 - c * exp (-2i * w));
%! last = steady(end - 23:end);
%! assert (max (last) - min (last), ripple, 0.01 * ripple);
%! assert (abs (-10 * log10 (e) / 0.125 + 34.7) < 0.05);

## Blocks one after the other with the state carried over equal one call;
## no output asked: arrays updated, nothing returned; x is only read.
%!test
%! x = randn (1000, 3); keep = x + 0;
%! y = zeros (1000, 3); s = zeros (2, 3);
%! vk_levelrecorder_expavg (x, y, 0.01, 8000, s);
%! y1 = zeros (400, 3); y2 = zeros (600, 3); s2 = zeros (2, 3);
%! S1 = vk_levelrecorder_expavg (x(1:400, :), y1, 0.01, 8000, s2);
%! vk_levelrecorder_expavg (x(401:end, :), y2, 0.01, 8000, s2);
%! assert (isequal ([y1; y2], y) && isequal (s2, s));
%! assert (isequal (x, keep));
%! assert (S1, single (10 * log10 ([max(y1); min(y1); mean(y1)])), 1e-4);

## Factors 0 and infinity; a zero signal from silence gives -Inf; M = 0
## leaves the state and gives NaN, 10 log10(realmax), NaN; N = 0 gives an
## empty 3 x 0 single array.
%!test
%! x = randn (20, 2); y = zeros (20, 2); s = [0.5 2; 0 0];
%! vk_levelrecorder_expavg (x, y, 0, 100, s);
%! assert (isequal (y, x .^ 2));
%! y = zeros (20, 2); s = [0.5 2; 0 0];
%! vk_levelrecorder_expavg (x, y, Inf, 100, s);
%! assert (isequal (y, repmat ([0.5 2], 20, 1)));
%! y = ones (10, 1); s = zeros (2, 1);
%! S = vk_levelrecorder_expavg (zeros (10, 1), y, 0.1, 100, s);
%! assert (isequal (y, zeros (10, 1)) && isequal (S, single (-Inf (3, 1))));
%! s = [3 5; 4 6]; keep = s + 0;
%! S = vk_levelrecorder_expavg (zeros (0, 2), zeros (0, 2), 0.1, 100, s);
%! assert (isequal (s, keep));
%! assert (isnan (S([1 3], :)) & true);
%! assert (S(2, :), single (10 * log10 ([realmax realmax])));
%! S = vk_levelrecorder_expavg (zeros (5, 0), zeros (5, 0), 0.1, 100, zeros (2, 0));
%! assert (isempty (S));
%! assert (size (S), [3 0]);
%! assert (class (S), "single");

## Bad input raises the kernel's error and leaves every input unchanged.
%!test
%! x = randn (16, 2); y = zeros (16, 2); s = zeros (2, 2);
%! bad = {
%!   "missing_input", {x, y, 0.1, 100}
%!   "type_error",    {single(x), y, 0.1, 100, s}
%!   "type_error",    {complex(x, 1), y, 0.1, 100, s}
%!   "type_error",    {x, single(y), 0.1, 100, s}
%!   "type_error",    {x, y, single(0.1), 100, s}
%!   "type_error",    {x, y, 0.1, int32(100), s}
%!   "type_error",    {x, y, 0.1, 100, s > 0}
%!   "size_error",    {x, zeros(16, 1), 0.1, 100, s}
%!   "size_error",    {x, y, [], 100, s}
%!   "size_error",    {x, y, 0.1, zeros(1, 0), s}
%!   "size_error",    {x, y, 0.1, 100, zeros(1, 2)}
%! };
%! sorvel_check_bad_inputs ("vk_levelrecorder_expavg", bad);
