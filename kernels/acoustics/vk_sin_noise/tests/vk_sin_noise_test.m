## vk_sin_noise as the application calls it: the sine against Octave's sin,
## the variants chosen by the number of inputs, the statistics of the noise
## (never its values), the destination input, empty phases and bad input.

## One input: sin (phase); two: A sin (phase); phases of any magnitude,
## several columns and a 3-D array walked as rows by columns.
%!test
%! p = [linspace(-100, 100, 1001)', 1e6 * randn(1001, 1), zeros(1001, 1)];
%! assert (vk_sin_noise (p), sin (p), 1e-15);
%! assert (vk_sin_noise (p, -2.5), -2.5 * sin (p), 4e-15);
%! q = randn (7, 3, 2);
%! assert (vk_sin_noise (q), reshape (sin (q(:, :)), 7, 6), 1e-15);
%! assert (isequal (vk_sin_noise (p, 0), zeros (size (p))));
%! assert (all (isnan (vk_sin_noise ([NaN Inf -Inf]))));

## Three inputs: the noise is uniform on [-B, B): mean, variance and range,
## no correlation from one sample to the next; with A = 0 it is all there
## is.  Two calls with the same inputs differ.
%!test
%! n = 2e5; B = 0.5;
%! e = vk_sin_noise (zeros (n, 2), 0, B);
%! assert (all (e(:) >= -B & e(:) < B));
%! assert (abs (mean (e(:))) < 5 * B / sqrt (3 * 2 * n));
%! assert (var (e(:)), B ^ 2 / 3, 5 * B ^ 2 * sqrt (4 / 45 / (2 * n)));
%! r = corr (e(1:end-1, 1), e(2:end, 1));
%! assert (abs (r) < 5 / sqrt (n));
%! h = histc (e(:), linspace (-B, B, 11));
%! assert (all (abs (h(1:10) / (2 * n) - 0.1) < 0.005));
%! assert (! isequal (e, vk_sin_noise (zeros (n, 2), 0, B)));

## Sine plus noise: the difference from A sin (phase) is the noise, bounded
## by B; with B = 0 it vanishes.
%!test
%! p = 2 * pi * (0:999)' / 50; A = 3; B = 0.1;
%! y = vk_sin_noise ([p, p + 1], A, B);
%! d = y - A * sin ([p, p + 1]);
%! assert (all (abs (d(:)) <= B + 1e-14));
%! assert (std (d(:)), B / sqrt (3), 0.1 * B);
%! assert (vk_sin_noise (p, A, 0), A * sin (p), 1e-14);

## Four inputs: the destination receives the signal and nothing is
## returned; inputs after the fourth are ignored.
%!test
%! p = randn (100, 2); keep = p + 0;
%! d = zeros (100, 2);
%! vk_sin_noise (p, 2, 0, d);
%! assert (d, 2 * sin (p), 1e-14);
%! d = zeros (100, 2);
%! vk_sin_noise (p, 2, 1, d, "ignored", 7);
%! assert (all (abs (d(:) - 2 * sin (p(:))) <= 1 + 1e-14));
%! assert (std (d(:) - 2 * sin (p(:))) > 0.3);
%! assert (isequal (p, keep));
%!error <undefined> y = vk_sin_noise (randn (4, 1), 1, 1, zeros (4, 1));

## Empty phases give an empty M x N array.
%!test
%! assert (size (vk_sin_noise (zeros (0, 3))), [0 3]);
%! assert (size (vk_sin_noise (zeros (4, 0), 1, 1)), [4 0]);

## Bad input raises the kernel's error and leaves every input unchanged.
%!test
%! p = randn (8, 2); d = zeros (8, 2);
%! bad = {
%!   "missing_input", {}
%!   "type_error",    {single(p)}
%!   "type_error",    {complex(p, 1)}
%!   "type_error",    {int32(p)}
%!   "type_error",    {p, "A"}
%!   "type_error",    {p, 1i}
%!   "type_error",    {p, 1, {2}}
%!   "type_error",    {p, 1, 1, single(d)}
%!   "type_error",    {p, 1, 1, d > 0}
%!   "type_error",    {p, [], 1}
%!   "type_error",    {p, 1, zeros(1, 0)}
%!   "size_error",    {p, 1, 1, zeros(15, 1)}
%! };
%! sorvel_check_bad_inputs ("vk_sin_noise", bad);
