## vk_biquad as the application calls it, against the signal package's
## sosfilt and Octave's filter: multichannel blocks, gains, states carried
## across blocks, the destination input, empty blocks and bad input.

## nsec stable random sections [b0 b1 b2 1 a1 a2].
%!function c = stable_sections (nsec)
%!  r = 0.3 + 0.6 * rand (nsec, 1); w = 0.1 + 2.9 * rand (nsec, 1);
%!  c = [randn(nsec, 3), ones(nsec, 1), -2 * r .* cos(w), r .^ 2];
%!endfunction

## The cascade written with filter: g(1) before, g(k+1) at the input of
## section k; states z (nsec x 2 x N) carried in and out.
%!function [y, z] = cascade_ref (x, c, g, z)
%!  nsec = rows (c); gg = ones (nsec + 1, 1); n = min (numel (g), nsec + 1);
%!  gg(1:n) = g(1:n);
%!  y = gg(1) * x;
%!  for ch = 1:columns (x)
%!    for s = 1:nsec
%!      [y(:, ch), zf] = filter (c(s, 1:3), [1 c(s, 5:6)], gg(s + 1) * y(:, ch), ...
%!                               [z(s, 1, ch); z(s, 2, ch)]);
%!      z(s, :, ch) = zf;
%!    endfor
%!  endfor
%!endfunction

## A new output against sosfilt channel by channel (no gains); a0 is never
## read, so sosfilt gets the same rows with a0 = 1.
%!test
%! x = randn (1000, 3);
%! c = stable_sections (4); c1 = c; c1(:, 4) = 9;
%! y = vk_biquad (x, c1, [], zeros (4, 2, 3));
%! for ch = 1:3
%!   sorvel_check_close (y(:, ch), sosfilt (c, x(:, ch)), "sosfilt", 1e-11);
%! endfor

## Gains (fewer than, as many as and more than nsec + 1, and a row that
## gives only g(1)), states in and out, against filter section by section.
%!test
%! x = randn (300, 2); c = stable_sections (3); z0 = 0.1 * randn (3, 2, 2);
%! for g = {[], 2, [2; 0.5], [2; 0.5; -1; 3], [2; 0.5; -1; 3; 7; 8], [2 0.5 -1 3]}
%!   z = z0 + 0;
%!   y = vk_biquad (x, c, g{1}, z);
%!   gg = g{1}; if (rows (gg) == 1) gg = gg(1:min (1, end)); endif
%!   [yr, zr] = cascade_ref (x, c, gg, z0);
%!   sorvel_check_close (y, yr, "filtered", 1e-11);
%!   sorvel_check_close (z, zr, "states", 1e-11);
%! endfor

## Blocks filtered one after the other with the states carried over equal
## one call over the joined signal, bit for bit; the signal itself is only
## read.
%!test
%! x = randn (1200, 4); c = stable_sections (6); g = [0.5; 2];
%! z1 = zeros (6, 2, 4); z2 = zeros (6, 2, 4);
%! keep = x + 0;
%! whole = vk_biquad (x, c, g, z1);
%! parts = [vk_biquad(x(1:500, :), c, g, z2); vk_biquad(x(501:501, :), c, g, z2);
%!          vk_biquad(x(502:end, :), c, g, z2)];
%! assert (isequal (parts, whole));
%! assert (isequal (z1, z2));
%! assert (isequal (x, keep));

## The destination receives the signal, nothing is returned even when an
## output is asked for; the destination may be x itself.
%!test
%! x = randn (64, 2); c = stable_sections (2);
%! want = vk_biquad (x, c, 3, zeros (2, 2, 2));
%! d = zeros (64, 2);
%! vk_biquad (x, c, 3, zeros (2, 2, 2), d);
%! assert (isequal (d, want));
%! y = x + 0;
%! vk_biquad (y, c, 3, zeros (2, 2, 2), y);
%! assert (isequal (y, want));
%!error <undefined> y = vk_biquad (randn (4, 1), [1 0 0 1 0 0], [], [0 0], zeros (4, 1));

## No sections: g(1) x, states untouched; an identity section gives
## g(2) g(1) x; M = 0 or N = 0 give an empty M x N array.
%!test
%! x = randn (50, 3); z = randn (4, 1);
%! keep = z + 0;
%! assert (isequal (vk_biquad (x, zeros (0, 6), 2.5, z), 2.5 * x));
%! assert (isequal (z, keep));
%! assert (isequal (vk_biquad (x, [1 0 0 1 0 0], [2; -3], zeros (1, 2, 3)), -3 * (2 * x)));
%! assert (size (vk_biquad (zeros (0, 3), [1 0 0 1 0 0], [], zeros (1, 2, 3))), [0 3]);
%! assert (size (vk_biquad (zeros (5, 0), [1 0 0 1 0 0], [], [])), [5 0]);

## Bad input raises the kernel's error and leaves every input unchanged.
%!test
%! x = randn (8, 2); c = [0.5 0.2 0.1 1 -0.3 0.1; 1 0 0 1 0.2 0]; z = zeros (2, 2, 2);
%! d = zeros (8, 2);
%! bad = {
%!   "missing_input", {}
%!   "missing_input", {x, c, 1}
%!   "type_error",    {single(x), c, 1, z}
%!   "type_error",    {complex(x, 1), c, 1, z}
%!   "type_error",    {x, int32(c), 1, z}
%!   "type_error",    {x, c, "g", z}
%!   "type_error",    {x, c, 1, single(z)}
%!   "type_error",    {x, c, 1, z, single(d)}
%!   "type_error",    {x, c, 1, z, x > 0}
%!   "type_error",    {sparse(x), c, 1, z}
%!   "size_error",    {x, c(:, 1:5), 1, z}
%!   "size_error",    {x, c, zeros(2, 0), z}
%!   "size_error",    {x, c, 1, z(:, :, 1)}
%!   "size_error",    {x, c, 1, z, zeros(8, 1)}
%!   "size_error",    {x, c, 1, z, zeros(15, 1)}
%! };
%! sorvel_check_bad_inputs ("vk_biquad", bad);
