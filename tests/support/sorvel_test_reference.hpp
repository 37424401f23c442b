#pragma once
// Test support: the scalar arithmetic of the spectral steps, in the plain
// forms of the SSE2 build or the fused forms of the builds with FMA, for
// references the routines must match bit for bit.  Every product, sum and
// quotient is rounded on its own unless written with std::fma.
#include <cmath>
#include <cstdint>

#include "sorvel/types.hpp"

namespace sorvel::testing {

struct RefArith {
  bool fused;
  bool avx512 = false;  // the AVX-512 build, which also fuses squared moduli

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

  // |x|^2 of line f (from 0) of a column whose results go to the real
  // column `out` of `lines` lines.  The AVX-512 build's vector loops fuse one
  // square onto the other, alternating from line to line; a column of 359
  // lines or more first takes the lines before the first 32-byte aligned
  // line of `out` one at a time, in the plain form.  Every other build takes
  // the plain form.
  double norm2_at(cplx x, int64_t f, const double* out, int64_t lines) const {
    if (!avx512) return norm2(x);
    int64_t lead = 0;
    if (lines >= 359)
      while (lead < 3 && reinterpret_cast<uintptr_t>(out + lead) % 32 != 0) ++lead;
    if (f < lead) return norm2(x);
    return (f - lead) % 2 ? std::fma(x.im, x.im, x.re * x.re) : std::fma(x.re, x.re, x.im * x.im);
  }

  // The forms no build fuses.

  // |x|^2 = re re + im im.
  static double norm2(cplx x) { return x.re * x.re + x.im * x.im; }

  // Coherence |c|^2 / (a b) of a cross term c and its two auto terms.
  static double coherence(cplx c, double a, double b) { return norm2(c) / (a * b); }

  // H1 = c / a, each part divided.
  static cplx h1(cplx c, double a) { return {c.re / a, c.im / a}; }

  // Line f (from 0) of a one-sided copy of q: doubled, then line 0 halved,
  // so that where doubling overflows line 0 stays infinite.
  static double one_sided(double q, int64_t f) {
    const double d = 2.0 * q;
    return f == 0 ? 0.5 * d : d;
  }
  static cplx one_sided(cplx q, int64_t f) { return {one_sided(q.re, f), one_sided(q.im, f)}; }

  // H3 = (H2 + H1) 0.5: summed, then halved.
  static cplx h3(cplx h1, cplx h2) { return {(h2.re + h1.re) * 0.5, (h2.im + h1.im) * 0.5}; }
};

}  // namespace sorvel::testing
