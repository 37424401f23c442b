## The level recorders against the same recursion written with Octave's
## filter (and, for the filtered recorder, sosfilt before it), channel by
## channel: M = 2^20, N = 16, statistics requested; medians of several calls.
## Goal: at least 5 x the Octave form.
## Run from the repository root: octave-cli bench/vk_levelrecorder_bench.m
source (fullfile (fileparts (mfilename ("fullpath")), "sorvel_bench_path.m"));
pkg load signal
M = 2 ^ 20; N = 16; reps = 7; p = 0.125; q = 48000;
a = exp ((-1 / q) / p); b = 1 - a; c = 1 - b;
[b1, a1] = butter (2, 0.05); [b2, a2] = butter (2, 0.2);
sos = [b1 a1; b2 a2];
x = randn (M, N); y = zeros (M, N); s = zeros (2, N); z = zeros (2, 2, N);

function octave_expavg (x, b, c, s)
  for j = 1:columns (x)
    yj = filter (b, [1, -c], x(:, j) .^ 2, c * s(1, j));
    st = 10 * log10 ([max(yj); min(yj); mean(yj)]);
  endfor
endfunction

function octave_filtered (x, sos, b, c, s)
  for j = 1:columns (x)
    yj = filter (b, [1, -c], sosfilt (sos, x(:, j)) .^ 2, c * s(1, j));
    st = 10 * log10 ([max(yj); min(yj); mean(yj)]);
  endfor
endfunction

printf ("level recorders, M = %d, N = %d\n", M, N);
printf ("%-26s %10s %10s %7s\n", "", "kernel ms", "octave ms", "ratio");
vk_levelrecorder_expavg (x, y, p, q, s);
tk = sorvel_median_time (@() vk_levelrecorder_expavg (x, y, p, q, s), reps);
to = sorvel_median_time (@() octave_expavg (x, b, c, s), 3);
printf ("%-26s %10.2f %10.2f %7.1f\n", "vk_levelrecorder_expavg", 1e3 * tk, 1e3 * to, to / tk);
tk = sorvel_median_time (@() vk_levelrecorder_filter (x, y, sos, [], z, p, q, s), reps);
to = sorvel_median_time (@() octave_filtered (x, sos, b, c, s), 3);
printf ("%-26s %10.2f %10.2f %7.1f\n", "vk_levelrecorder_filter", 1e3 * tk, 1e3 * to, to / tk);
