## -*- texinfo -*-
## @deftypefn {} {[@var{bc}, @var{g}, @var{sc}] =} sorvel_third_octave_bank (@var{fs})
## Coefficients of a 28-band third-octave filter bank for the sample rate
## @var{fs}, in the layout the filter bank kernel reads: @var{bc} 3 x 6 x 28
## band-pass sections (three resonators around each centre frequency
## 25 Hz ... 12.5 kHz), @var{g} 28 x 1 band gains, @var{sc} 2 x 6 x 28
## low-pass smoothing sections (about 6 Hz).  Columns b0 b1 b2 a0 a1 a2, with
## a0 = 1.
## @end deftypefn
function [bc, g, sc] = sorvel_third_octave_bank (fs)
  bc = zeros (3, 6, 28);
  sc = zeros (2, 6, 28);
  g = ones (28, 1);
  for t = 1:28
    fc = 25 * 10 ^ ((t - 1) / 10);
    f = fc * 2 .^ ([-1 0 1] / 12);
    for s = 1:3
      w = 2 * pi * min (f(s), 0.45 * fs) / fs;
      a = sin (w) / (2 * 8);
      bc(s, :, t) = [a, 0, -a, 1 + a, -2 * cos(w), 1 - a] / (1 + a);
    endfor
    for s = 1:2
      w = 2 * pi * 6 / fs;
      a = sin (w) / (2 * 0.6);
      c = 1 - cos (w);
      sc(s, :, t) = [c / 2, c, c / 2, 1 + a, -2 * cos(w), 1 - a] / (1 + a);
    endfor
    g(t) = 1 + (t - 1) / 28;
  endfor
endfunction
