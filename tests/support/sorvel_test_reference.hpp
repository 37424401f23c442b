#pragma once
// Test support: the scalar arithmetic of the spectral steps, in the plain
// forms of the SSE2 build or the fused forms of the builds with FMA, for
// references the routines must match bit for bit.  Every product, sum and
// quotient is rounded on its own unless written with std::fma.
#include <cmath>

#include "sorvel/types.hpp"

namespace sorvel::testing {

struct RefArith {
  bool fused;

  // The running average y - a (y - x), the difference first.
  double avg(double y, double x, double a) const {
    const double d = y - x;
    return fused ? std::fma(-a, d, y) : y - a * d;
  }

  // The running auto-spectrum from n2 = |X|^2: the plain form averages n2,
  // the fused form squares s = sqrt(n2) inside the average.
  double auto_avg(double g, double n2, double a) const {
    if (!fused) return avg(g, n2, a);
    const double s = std::sqrt(n2);
    return std::fma(-a, std::fma(-s, s, g), g);
  }

  // conj(u) v; the plain form rounds both products of each part.
  cplx cross(cplx u, cplx v) const {
    if (fused) return {std::fma(u.re, v.re, u.im * v.im), std::fma(-u.im, v.re, u.re * v.im)};
    return {u.re * v.re + u.im * v.im, u.re * v.im - u.im * v.re};
  }

  // n conj(d) / |d|^2, with one product of each numerator part fused; no
  // rescaling, so |d|^2 may overflow or underflow.
  cplx quot(cplx n, cplx d) const {
    const double q = d.re * d.re + d.im * d.im;
    if (fused)
      return {std::fma(n.re, d.re, n.im * d.im) / q, std::fma(n.im, d.re, -(n.re * d.im)) / q};
    return {(n.re * d.re + n.im * d.im) / q, (n.im * d.re - n.re * d.im) / q};
  }

  // The forms no build fuses.

  // |x|^2 = re re + im im.
  static double norm2(cplx x) { return x.re * x.re + x.im * x.im; }

  // Coherence |c|^2 / (a b) of a cross term c and its two auto terms.
  static double coherence(cplx c, double a, double b) { return norm2(c) / (a * b); }

  // H1 = c / a, each part divided.
  static cplx h1(cplx c, double a) { return {c.re / a, c.im / a}; }

  // H3 = (H2 + H1) 0.5: summed, then halved.
  static cplx h3(cplx h1, cplx h2) { return {(h2.re + h1.re) * 0.5, (h2.im + h1.im) * 0.5}; }
};

}  // namespace sorvel::testing
