## vk_zwicker_loudness_stationary as the application calls it: band mean
## squares in, total and specific loudness out, against the published test
## case of ISO 532-1, tones through the standard's own filter bank, the
## field-type rule, the output forms and bad input.

%!shared L1, ms1
%! ## ISO 532-1, Annex B.2, test signal 1: third-octave levels (dB) of a
%! ## machinery noise, 83.2957 sone in a free field.
%! L1 = [-60 -60 78 79 89 72 80 89 75 87 85 79 86 80 71 70 72 71 72 74 69 65 67 77 68 58 45 30]';
%! ms1 = 10 .^ (L1 / 10) * 4e-10;

## The published test case, to a thousandth of a sone (the standard asks for
## 5 %); the input stays as it was.
%!test
%! keep = ms1 + 0;
%! [N, Ns] = vk_zwicker_loudness_stationary (ms1, 0);
%! assert (abs (N - 83.2957) < 1e-3);
%! assert (size (Ns), [240 1]);
%! assert (isequal (ms1, keep));
%! ## The area under the specific loudness, sampled at the end of each step,
%! ## is close to the total (the pattern's slopes are straight lines).
%! assert (abs (0.1 * sum (Ns) - N) < 0.01 * N);

## Tones at 1 kHz through the standard's third-octave bank (filtered with
## the signal package, mean squares over the second half second): 40 dB is
## 1 sone, and every 10 dB more doubles the loudness, near enough.
%!test
%! [bc, g] = sorvel_iso532_bank ();
%! fs = 48000; t = (0:fs - 1)' / fs;
%! ms = zeros (28, 3);
%! for c = 1:3
%!   x = sqrt (2) * 2e-5 * 10 ^ ((20 + 20 * c) / 20) * sin (2 * pi * 1000 * t);
%!   for b = 1:28
%!     v = g(b) * sosfilt (bc(:, :, b), x);
%!     ms(b, c) = mean (v(end / 2:end) .^ 2);
%!   endfor
%! endfor
%! N = vk_zwicker_loudness_stationary (ms, 0);
%! assert (N(1), 1, 0.01);
%! assert (N(2), 4, 0.04);
%! assert (N(3), 16, 0.4);

## A 28 x N x P input is 28 rows by N P columns; each column's results are
## those of a call with that column alone, whatever its neighbours.
%!test
%! ms = 10 .^ ((40 * rand (28, 3, 2) + 20) / 10) * 4e-10;
%! ms(:, 2, 2) = ms1;
%! [N, Ns] = vk_zwicker_loudness_stationary (ms, 1);
%! assert (size (N), [1 6]); assert (size (Ns), [240 6]);
%! for k = 1:6
%!   [n, ns] = vk_zwicker_loudness_stationary (ms(:, k), 1);
%!   assert (isequal (N(k), n) && isequal (Ns(:, k), ns));
%! endfor

## The field type: element 1 truncated toward zero to a 32-bit integer, odd
## for the diffuse field; NaN and values outside 32 bits count as even.
%!test
%! [Nf, Nsf] = vk_zwicker_loudness_stationary (ms1, 0);
%! [Nd, Nsd] = vk_zwicker_loudness_stationary (ms1, 1);
%! assert (Nd != Nf);
%! for f = {1, 3, -1, 1.9, -1.5, 2^31 - 1, -2^31 + 1, int32(3), true, [1 0]}
%!   [N, Ns] = vk_zwicker_loudness_stationary (ms1, f{1});
%!   assert (isequal (N, Nd) && isequal (Ns, Nsd), "diffuse field type %g", double (f{1}(1)));
%! endfor
%! for f = {0, 2, 2.5, -0.5, -2, NaN, Inf, -Inf, 2^31, -2^31, -2^31 - 1, 2^53 + 1, uint8(4), false}
%!   [N, Ns] = vk_zwicker_loudness_stationary (ms1, f{1});
%!   assert (isequal (N, Nf) && isequal (Ns, Nsf), "free field type %g", double (f{1}(1)));
%! endfor

## Silence (mean squares at or below 1e-12 Pa^2) has no loudness in either
## field; no spectra give empty outputs.
%!test
%! for f = [0 1]
%!   [N, Ns] = vk_zwicker_loudness_stationary ([zeros(28, 1), -ones(28, 1), 1e-12 + zeros(28, 1)], f);
%!   assert (N, [0 0 0]); assert (Ns, zeros (240, 3));
%! endfor
%! [N, Ns] = vk_zwicker_loudness_stationary (zeros (28, 0), 0);
%! assert (size (N), [1 0]); assert (size (Ns), [240 0]);

## The output forms: with no output requested the total loudness becomes
## the answer; with one, only the total is made (the host gives one output
## slot, and nothing is written beyond it); with two, both.  Many calls of
## each form in turn leave the host sound and the results the same.  A third
## output is left undefined.
%!test
%! ms = [ms1, 2 * ms1, ms1 / 7];
%! [N2, Ns2] = vk_zwicker_loudness_stationary (ms, 0);
%! for r = 1:200
%!   N1 = vk_zwicker_loudness_stationary (ms, 0);
%!   assert (isequal (N1, N2));
%!   vk_zwicker_loudness_stationary (ms, 0);
%!   assert (isequal (ans, N2));
%!   [a, b] = vk_zwicker_loudness_stationary (ms, 0);
%!   assert (isequal (a, N2) && isequal (b, Ns2));
%! endfor
%!error <element number 3 undefined> [a, b, c] = vk_zwicker_loudness_stationary (ms1, 0);

## Bad input raises the kernel's error and leaves every input unchanged.
%!test
%! bad = {
%!   "missing_input", {}
%!   "missing_input", {ms1}
%!   "type_error",    {single(ms1), 0}
%!   "type_error",    {complex(ms1, 1), 0}
%!   "type_error",    {int32(ms1), 0}
%!   "type_error",    {sparse(ms1), 0}
%!   "type_error",    {ms1, "1"}
%!   "type_error",    {ms1, []}
%!   "type_error",    {ms1, complex(1, 1)}
%!   "type_error",    {ms1, {1}}
%!   "size_error",    {zeros(27, 2), 0}
%!   "size_error",    {zeros(0, 3), 0}
%!   "size_error",    {zeros(1, 28), 0}
%! };
%! sorvel_check_bad_inputs ("vk_zwicker_loudness_stationary", bad);
