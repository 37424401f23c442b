## vk_levelrecorder_filter as the application calls it: the pre-filter
## against the signal package's sosfilt and the time weighting against
## Octave's filter, the same results as the unfiltered recorder without
## sections, blocks carried over, and bad input.

%!function c = stable_sections (nsec)
%!  r = 0.3 + 0.6 * rand (nsec, 1); w = 0.1 + 2.9 * rand (nsec, 1);
%!  c = [randn(nsec, 3), ones(nsec, 1), -2 * r .* cos(w), r .^ 2];
%!endfunction

## Gains g, sections c (a0 = 1), states z carried; then the weighting.
%!function [y, z, s] = filtered_ref (x, c, g, z, p, q, s)
%!  nsec = rows (c); gg = ones (nsec + 1, 1); n = min (numel (g), nsec + 1);
%!  gg(1:n) = g(1:n);
%!  a = exp ((-1 / q) / p); b = 1 - a; cc = 1 - b;
%!  y = zeros (size (x));
%!  for j = 1:columns (x)
%!    u = gg(1) * x(:, j);
%!    for k = 1:nsec
%!      [u, zf] = filter (c(k, 1:3), [1 c(k, 5:6)], gg(k + 1) * u, z(k, :, j)');
%!      z(k, :, j) = zf;
%!    endfor
%!    y(:, j) = filter (b, [1, -cc], u .^ 2, cc * s(1, j));
%!    s(1, j) = y(end, j);
%!  endfor
%!endfunction

## Three channels through four sections with gains against filter; the
## statistics describe the block; row 2 of the state is kept.
%!test
%! x = randn (3000, 3); c = stable_sections (4); c(:, 4) = 3;
%! g = [0.5; 2; 1; 0.25; 4; 9];
%! z = 0.1 * randn (4, 2, 3); z0 = z + 0; s = [rand(1, 3); 1 2 3]; s0 = s + 0;
%! y = zeros (3000, 3);
%! S = vk_levelrecorder_filter (x, y, c, g, z, 0.125, 8000, s);
%! [yr, zr, sr] = filtered_ref (x, c, g, z0, 0.125, 8000, s0);
%! sorvel_check_close_each (y, yr, "mean squares", 1e-10);
%! sorvel_check_close (z, zr, "sections' states", 1e-11);
%! sorvel_check_close_each (s, sr, "level state", 1e-10);
%! assert (s(2, :), [1 2 3]);
%! assert (S, single (10 * log10 ([max(y); min(y); mean(y)])), 1e-4);
%! ## sosfilt agrees on the filtered signal (gain 1, a0 = 1).
%! c1 = c; c1(:, 4) = 1; y = zeros (3000, 3);
%! vk_levelrecorder_filter (x, y, c1, [], zeros (4, 2, 3), 0, 1, zeros (2, 3));
%! sorvel_check_close (sqrt (y(:, 2)), abs (sosfilt (c1, x(:, 2))), "sosfilt", 1e-11);

## No sections and no gains: the same arrays as the unfiltered recorder.
%!test
%! x = randn (500, 2);
%! y1 = zeros (500, 2); s1 = [0.3 0.1; 5 6];
%! y2 = zeros (500, 2); s2 = s1 + 0;
%! S1 = vk_levelrecorder_filter (x, y1, zeros (0, 6), [], [], 0.05, 1000, s1);
%! S2 = vk_levelrecorder_expavg (x, y2, 0.05, 1000, s2);
%! assert (isequal (y1, y2) && isequal (s1, s2) && isequal (S1, S2));

## Blocks one after the other with both states carried over equal one call;
## without an output the arrays are updated and nothing is returned.
%!test
%! x = randn (900, 2); c = stable_sections (6); keep = x + 0;
%! y = zeros (900, 2); z = zeros (6, 2, 2); s = zeros (2, 2);
%! vk_levelrecorder_filter (x, y, c, 2, z, 0.01, 8000, s);
%! y1 = zeros (300, 2); y2 = zeros (600, 2); z2 = zeros (6, 2, 2); s2 = zeros (2, 2);
%! vk_levelrecorder_filter (x(1:300, :), y1, c, 2, z2, 0.01, 8000, s2);
%! vk_levelrecorder_filter (x(301:end, :), y2, c, 2, z2, 0.01, 8000, s2);
%! assert (isequal ([y1; y2], y) && isequal (z2, z) && isequal (s2, s));
%! assert (isequal (x, keep));

## M = 0 leaves both states; N = 0 returns an empty 3 x 0 single array.
%!test
%! z = randn (2, 2, 2); s = randn (2, 2); zk = z + 0; sk = s + 0;
%! S = vk_levelrecorder_filter (zeros (0, 2), zeros (0, 2), stable_sections (2), [], z, 0.1, 10, s);
%! assert (isequal (z, zk) && isequal (s, sk));
%! assert (isnan (S([1 3], :)) & true);
%! assert (S(2, :), single (10 * log10 ([realmax realmax])));
%! S = vk_levelrecorder_filter (zeros (4, 0), zeros (4, 0), [1 0 0 1 0 0], [], [], 0.1, 10, zeros (2, 0));
%! assert (size (S), [3 0]);
%! assert (class (S), "single");

## Bad input raises the kernel's error and leaves every input unchanged.
%!test
%! x = randn (16, 2); y = zeros (16, 2); c = [0.5 0.2 0.1 1 -0.3 0.1]; z = zeros (1, 2, 2);
%! s = zeros (2, 2);
%! ok = {x, y, c, 1, z, 0.1, 100, s};
%! with = @(k, v) [ok(1:k-1), {v}, ok(k+1:end)];
%! bad = {"missing_input", ok(1:7)};
%! bad(end+1, :) = {"type_error", with(1, single (x))};
%! bad(end+1, :) = {"type_error", with(2, complex (y, 1))};
%! bad(end+1, :) = {"type_error", with(3, int8 (c))};
%! bad(end+1, :) = {"type_error", with(4, true)};
%! bad(end+1, :) = {"type_error", with(5, single (z))};
%! bad(end+1, :) = {"type_error", with(6, single (0.1))};
%! bad(end+1, :) = {"type_error", with(8, int32 (s))};
%! bad(end+1, :) = {"size_error", with(2, zeros (16, 1))};
%! bad(end+1, :) = {"size_error", with(3, c(1:5))};
%! bad(end+1, :) = {"size_error", with(4, zeros (1, 0))};
%! bad(end+1, :) = {"size_error", with(5, zeros (1, 2))};
%! bad(end+1, :) = {"size_error", with(7, [])};
%! bad(end+1, :) = {"size_error", with(8, zeros (1, 2))};
%! sorvel_check_bad_inputs ("vk_levelrecorder_filter", bad);
