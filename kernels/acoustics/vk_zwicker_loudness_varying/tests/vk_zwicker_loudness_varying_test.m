## vk_zwicker_loudness_varying as the application calls it: blocks of 2 kHz
## band-level frames, a state column per channel kept by the caller, the
## weighted total loudness of every fourth frame written into a single
## array; against the stationary kernel, the method's worked figures, block
## splits, the field-type rule and bad input.

%!shared L1, ms1, N1
%! ## ISO 532-1, Annex B.2, test signal 1: third-octave levels (dB).
%! L1 = [-60 -60 78 79 89 72 80 89 75 87 85 79 86 80 71 70 72 71 72 74 69 65 67 77 68 58 45 30];
%! ms1 = 10 .^ (L1' / 10) * 4e-10;
%! N1 = vk_zwicker_loudness_stationary (ms1, 0);

## A held spectrum from rest: frame 1 is its loudness unweighted, frames 5
## and 9 are 0.22124 and 0.35059 of it, and after a second the weighted
## loudness is that of the stationary kernel for the same bands (the levels
## of bands 1 and 2 are below both kernels' floor of audibility here).
%!test
%! M = 2000; L = repmat (L1, [M 1]);
%! S = zeros (63, 1); W = zeros (M / 4, 1, "single");
%! vk_zwicker_loudness_varying (L, 0, S, W);
%! assert (class (W), "single");
%! assert (double (W(1)), N1, 1e-5 * N1);
%! assert (double (W(2:3)) / N1, [0.22124; 0.35059], 1e-5);
%! assert (all (diff (W(2:end)) >= 0));
%! assert (double (W(end)), N1, 1e-5 * N1);
%! assert (S(63), N1, 1e-9 * N1);

## Blocks continue one another: a run of frames fed in blocks of multiples
## of 4 (and a last one of 6) gives the outputs and the final state of one
## call over the run, bit for bit.
%!test
%! M = 62; L = 60 + 20 * sin ((1:M)' / 5 + (1:28)) + 5 * randn (M, 28, 2);
%! L(20:30, :, 1) = -26.0206;
%! S = zeros (63, 2); W = zeros (floor (M / 4), 2, "single");
%! vk_zwicker_loudness_varying (L, 1, S, W);
%! S2 = zeros (63, 2); W2 = zeros (0, 2, "single");
%! for b = [0 16; 16 44; 44 56; 56 62]'
%!   w = zeros (floor ((b(2) - b(1)) / 4), 2, "single");
%!   vk_zwicker_loudness_varying (L(b(1) + 1:b(2), :, :), 1, S2, w);
%!   W2 = [W2; w];
%! endfor
%! assert (isequal (W2, W));
%! assert (isequal (S2, S));

## Blocks of 1 to 3 frames write no output (it has no rows) but advance the
## state; a block of 7 writes one.  An empty block changes nothing.
%!test
%! L = repmat (L1, [7 1]);
%! for M = 1:3
%!   S = zeros (63, 1); W = zeros (0, 1, "single");
%!   vk_zwicker_loudness_varying (L(1:M, :), 0, S, W);
%!   assert (S(63), N1, 1e-9 * N1);
%!   assert (size (W), [0 1]);
%! endfor
%! S = zeros (63, 1); W = -ones (1, 1, "single");
%! vk_zwicker_loudness_varying (L, 0, S, W);
%! assert (double (W), N1, 1e-5 * N1);
%! S = rand (63, 2); W = single (rand (3, 2)); keepS = S + 0; keepW = W + 0;
%! vk_zwicker_loudness_varying (zeros (0, 28, 2), 0, S, W);
%! assert (isequal (S, keepS) && isequal (W, keepW));

## Silence gives 0 and a 0 in row 63, so the next block starts afresh; the
## output array may have more rows than floor(M/4), and rows past those
## stay as they were.
%!test
%! S = zeros (63, 1); W = -ones (5, 1, "single");
%! vk_zwicker_loudness_varying (-26.0206 + zeros (12, 28), 0, S, W);
%! assert (double (W), [0; 0; 0; -1; -1]);
%! assert (S(63), 0);

## Identical channels give identical results; field types 2 and 0, 3 and 1
## agree, and NaN counts as even.
%!test
%! L = repmat (60 + 10 * randn (40, 28), [1 1 3]);
%! for f = {0, 1}
%!   S = zeros (63, 3); W = zeros (10, 3, "single");
%!   vk_zwicker_loudness_varying (L, f{1}, S, W);
%!   assert (isequal (S(:, 1), S(:, 2), S(:, 3)) && isequal (W(:, 1), W(:, 2), W(:, 3)));
%!   for g = {f{1} + 2, f{1} + 14, -f{1}, f{1} + 0.5}
%!     S2 = zeros (63, 3); W2 = zeros (10, 3, "single");
%!     vk_zwicker_loudness_varying (L, g{1}, S2, W2);
%!     assert (isequal (S2, S) && isequal (W2, W));
%!   endfor
%! endfor
%! S = zeros (63, 3); W = zeros (10, 3, "single");
%! vk_zwicker_loudness_varying (L, 0, S, W);
%! S2 = zeros (63, 3); W2 = zeros (10, 3, "single");
%! vk_zwicker_loudness_varying (L, NaN, S2, W2);
%! assert (isequal (S2, S) && isequal (W2, W));
%! vk_zwicker_loudness_varying (L, 1, S2, W2);
%! assert (! isequal (S2, S));

## The levels are only read; nothing is returned.
%!test
%! L = 50 + 10 * randn (8, 28); keep = L + 0;
%! S = zeros (63, 1); W = zeros (2, 1, "single");
%! vk_zwicker_loudness_varying (L, 0, S, W);
%! assert (isequal (L, keep));
%!error <value on right hand side of assignment is undefined> x = vk_zwicker_loudness_varying (zeros (4, 28), 0, zeros (63, 1), zeros (1, 1, "single"));

## Bad input raises the kernel's error and leaves every input unchanged: a
## level array with fewer than 28 M N values, a state with fewer than 63 N,
## an output with fewer than floor(M/4) N, and arrays of the wrong class.
%!test
%! M = 9; N = 2;
%! L = 50 + zeros (M, 28, N); S = zeros (63, N); W = zeros (2, N, "single");
%! bad = {
%!   "missing_input", {L, 0, S}
%!   "type_error",    {single(L), 0, S, W}
%!   "type_error",    {complex(L, 1), 0, S, W}
%!   "type_error",    {L, "1", S, W}
%!   "type_error",    {L, [], S, W}
%!   "type_error",    {L, 0, single(S), W}
%!   "type_error",    {L, 0, complex(S, 1), W}
%!   "type_error",    {L, 0, S, double(W)}
%!   "type_error",    {L, 0, S, complex(W, 1)}
%!   "size_error",    {L(:, 1:27, :), 0, S, W}
%!   "size_error",    {L, 0, S(1:62, :), W}
%!   "size_error",    {L, 0, S(:, 1), W}
%!   "size_error",    {L, 0, S, W(1, :)}
%!   "size_error",    {L(:, :, 1), 0, S, W}
%! };
%! sorvel_check_bad_inputs ("vk_zwicker_loudness_varying", bad);
