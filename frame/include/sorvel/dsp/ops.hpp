#pragma once
// The element operations of the spectral kernels, in the arithmetic of the
// build they are compiled into.  The plain forms round every product, sum,
// difference and quotient on its own, in the order written; the fused builds
// fuse exactly the products named here.  Nothing tests a value for zero,
// sign, infinity or NaN.
#include <bit>
#include <cmath>
#include <cstdint>

#include "sorvel/build.hpp"
#include "sorvel/types.hpp"

namespace sorvel::SORVEL_NS::ops {

// Sign-bit flip: the conjugate copies the real part bit for bit.
inline double flip_sign(double x) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(x) ^ 0x8000000000000000ull);
}
inline cplx conj(cplx u) { return {u.re, flip_sign(u.im)}; }

// Running average y - a*(y - x): the difference first.
inline double average(double y, double x, double a) {
  const double d = y - x;
  if constexpr (kFused) return std::fma(-a, d, y);
  else return y - a * d;
}
inline cplx average(cplx y, cplx x, double a) {
  return {average(y.re, x.re, a), average(y.im, x.im, a)};
}

// Cross product conj(u)*v.
inline cplx cross(cplx u, cplx v) {
  if constexpr (kFused)
    return {std::fma(u.re, v.re, u.im * v.im), std::fma(-u.im, v.re, u.re * v.im)};
  else
    return {u.re * v.re + u.im * v.im, u.re * v.im - u.im * v.re};
}

// One running-average step of a cross-spectral element towards conj(u)*v.
inline cplx cross_average(cplx s, cplx u, cplx v, double w) {
  return average(s, cross(u, v), w);
}

// Squared modulus: two rounded squares and a rounded sum.
inline double norm2(cplx c) { return c.re * c.re + c.im * c.im; }

// The AVX-512 vector form: one square rounded and fused onto the other,
// alternating from line to line.
inline double norm2_fused(cplx c, bool odd_line) {
  return odd_line ? std::fma(c.im, c.im, c.re * c.re) : std::fma(c.re, c.re, c.im * c.im);
}

// Complex quotient n/d = n*conj(d)/|d|^2, each part a true division by q.
inline cplx quotient(cplx n, cplx d) {
  const double q = d.re * d.re + d.im * d.im;
  if constexpr (kFused)
    return {std::fma(n.re, d.re, n.im * d.im) / q, std::fma(n.im, d.re, -(n.re * d.im)) / q};
  else
    return {(n.re * d.re + n.im * d.im) / q, (n.im * d.re - n.re * d.im) / q};
}
// A real numerator enters as (a, 0); its zero imaginary part takes part.
inline cplx quotient(double a, cplx d) { return quotient(cplx{a, 0.0}, d); }

// A complex value divided part by part by a real one.
inline cplx divide(cplx c, double a) { return {c.re / a, c.im / a}; }

// Coherence from the squared modulus of the cross term and two auto terms.
inline double coherence(double cross_norm2, double auto_out, double auto_in) {
  return cross_norm2 / (auto_out * auto_in);
}

}  // namespace sorvel::SORVEL_NS::ops
