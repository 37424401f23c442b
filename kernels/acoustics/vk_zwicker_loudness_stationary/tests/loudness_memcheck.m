## Both loudness kernels under valgrind's memcheck (run by ctest with an
## error exit code): every call form of the stationary kernel, whose second
## output exists only when two are asked for (the host gives max(nargout, 1)
## output slots, and a write into a slot beyond them lands outside the
## host's slot array), and the time-varying kernel's in-place writes,
## refused calls included, read and write nothing outside their arrays.
##   valgrind --error-exitcode=9 octave-cli loudness_memcheck.m <mex dir>
addpath (argv (){1});
ms = 10 .^ ((50 + 20 * rand (28, 3)) / 10) * 4e-10;
[N2, Ns] = vk_zwicker_loudness_stationary (ms, 0);
N1 = vk_zwicker_loudness_stationary (ms, 0);
vk_zwicker_loudness_stationary (ms, 0);
assert (isequal (N1, N2, ans) && isequal (size (Ns), [240 3]));
vk_zwicker_loudness_stationary (zeros (28, 0), 1);
try
  vk_zwicker_loudness_stationary (zeros (27, 3), 1);
  error ("a short input was not refused");
catch err
  assert (err.identifier, "vk_zwicker_loudness_stationary:size_error");
end_try_catch

L = 60 + 10 * randn (9, 28, 2);
S = zeros (63, 2); W = zeros (2, 2, "single");
vk_zwicker_loudness_varying (L, 1, S, W);
vk_zwicker_loudness_varying (L(1:3, :, :), 1, S, zeros (0, 2, "single"));
vk_zwicker_loudness_varying (zeros (0, 28, 2), 1, S, zeros (0, 2, "single"));
assert (S(63, 1) > 0 && all (W(:) > 0));
try
  vk_zwicker_loudness_varying (L, 1, S(1:62, :), W);
  error ("a short state was not refused");
catch err
  assert (err.identifier, "vk_zwicker_loudness_varying:size_error");
end_try_catch
