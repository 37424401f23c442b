#pragma once
// Vector forms of the math functions, at the register width of the build
// they are compiled into: glibc's libmvec, 128-bit forms in the SSE2 build,
// 256-bit forms in the AVX2 and AVX-512 builds (the AVX-512 build runs on
// 256-bit registers).  They may differ from the scalar libm result in the
// last bits, and from one width to the other.
//
// map() applies one of them to a whole column: full vectors, then the last
// partial vector padded, so every element goes through the same vector
// function wherever it lies in the column.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "sorvel/build.hpp"

extern "C" {
__m128d _ZGVbN2v_sin(__m128d);
__m128d _ZGVbN2v_log10(__m128d);
__m128d _ZGVbN2v_exp10(__m128d);
__m128d _ZGVbN2vv_pow(__m128d, __m128d);
__m128 _ZGVbN4v_sinf(__m128);
__m128 _ZGVbN4v_log10f(__m128);
__m128 _ZGVbN4v_exp10f(__m128);
__m128 _ZGVbN4vv_powf(__m128, __m128);
#ifdef __AVX2__
__m256d _ZGVdN4v_sin(__m256d);
__m256d _ZGVdN4v_log10(__m256d);
__m256d _ZGVdN4v_exp10(__m256d);
__m256d _ZGVdN4vv_pow(__m256d, __m256d);
__m256 _ZGVdN8v_sinf(__m256);
__m256 _ZGVdN8v_log10f(__m256);
__m256 _ZGVdN8v_exp10f(__m256);
__m256 _ZGVdN8vv_powf(__m256, __m256);
#endif
}

namespace sorvel::SORVEL_NS::vmath {

#ifdef __AVX2__
using vd = __m256d;
using vf = __m256;
inline constexpr int kDoubles = 4;
inline constexpr int kSingles = 8;
inline vd load(const double* p) { return _mm256_loadu_pd(p); }
inline vf load(const float* p) { return _mm256_loadu_ps(p); }
inline void store(double* p, vd v) { _mm256_storeu_pd(p, v); }
inline void store(float* p, vf v) { _mm256_storeu_ps(p, v); }
inline vd sin(vd x) { return _ZGVdN4v_sin(x); }
inline vd log10(vd x) { return _ZGVdN4v_log10(x); }
inline vd exp10(vd x) { return _ZGVdN4v_exp10(x); }
inline vd pow(vd x, vd y) { return _ZGVdN4vv_pow(x, y); }
inline vf sin(vf x) { return _ZGVdN8v_sinf(x); }
inline vf log10(vf x) { return _ZGVdN8v_log10f(x); }
inline vf exp10(vf x) { return _ZGVdN8v_exp10f(x); }
inline vf pow(vf x, vf y) { return _ZGVdN8vv_powf(x, y); }
#else
using vd = __m128d;
using vf = __m128;
inline constexpr int kDoubles = 2;
inline constexpr int kSingles = 4;
inline vd load(const double* p) { return _mm_loadu_pd(p); }
inline vf load(const float* p) { return _mm_loadu_ps(p); }
inline void store(double* p, vd v) { _mm_storeu_pd(p, v); }
inline void store(float* p, vf v) { _mm_storeu_ps(p, v); }
inline vd sin(vd x) { return _ZGVbN2v_sin(x); }
inline vd log10(vd x) { return _ZGVbN2v_log10(x); }
inline vd exp10(vd x) { return _ZGVbN2v_exp10(x); }
inline vd pow(vd x, vd y) { return _ZGVbN2vv_pow(x, y); }
inline vf sin(vf x) { return _ZGVbN4v_sinf(x); }
inline vf log10(vf x) { return _ZGVbN4v_log10f(x); }
inline vf exp10(vf x) { return _ZGVbN4v_exp10f(x); }
inline vf pow(vf x, vf y) { return _ZGVbN4vv_powf(x, y); }
#endif

template <class T>
struct Lanes;
template <>
struct Lanes<double> {
  using vec = vd;
  static constexpr int n = kDoubles;
};
template <>
struct Lanes<float> {
  using vec = vf;
  static constexpr int n = kSingles;
};

// y[i] = f(x[i]) for i = 0 ... n-1, f taking and giving one vector of T.
// x and y may be the same column.  Elements past n are neither read nor
// written: the last partial vector goes through a padded copy (padding 1).
template <class T, class F>
inline void map(const T* x, T* y, int64_t n, F f) {
  constexpr int w = Lanes<T>::n;
  int64_t i = 0;
  for (; i + w <= n; i += w) store(y + i, f(load(x + i)));
  if (i < n) {
    T buf[w];
    for (int k = 0; k < w; ++k) buf[k] = T(1);
    std::memcpy(buf, x + i, size_t(n - i) * sizeof(T));
    store(buf, f(load(buf)));
    std::memcpy(y + i, buf, size_t(n - i) * sizeof(T));
  }
}

}  // namespace sorvel::SORVEL_NS::vmath
