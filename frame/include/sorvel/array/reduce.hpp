#pragma once
// NaN-skipping reductions of the array kernels, in the build they are
// compiled into (routines only): column maxima and the range of a set of
// elements.
//
// The steps are those of a scalar loop: a maximum starts at -Inf and takes an
// element only when it is strictly greater, a minimum starts at +Inf and
// takes one only when it is strictly smaller.  Ordered comparisons are never
// true for a NaN, so NaNs take no part.  The vector loops keep several
// running values per lane (the lane operations below answer exactly the
// scalar step) and fold them at the end, so they give the scalar result,
// except that of +0 and -0 either may come out where they are the extremes.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "sorvel/array/elementwise.hpp"
#include "sorvel/build.hpp"
#include "sorvel/vmath.hpp"

namespace sorvel::SORVEL_NS::array {

namespace lanes {

using vmath::vd;
using vmath::vf;

// max(v, r): v where v > r, else r (so r where v is NaN); min(v, r) likewise
// with v < r.  |v| clears the sign bit.  finite(v, fill): v where v is
// neither infinite nor NaN, else fill.  fold_max and fold_min fold the lanes
// of a running value (never NaN) into one; the 256-bit folds finish with the
// 128-bit ones.
inline double fold_max(__m128d v) { return _mm_cvtsd_f64(_mm_max_sd(v, _mm_unpackhi_pd(v, v))); }
inline float fold_max(__m128 v) {
  const __m128 h = _mm_max_ps(v, _mm_movehl_ps(v, v));
  return _mm_cvtss_f32(_mm_max_ss(h, _mm_shuffle_ps(h, h, 1)));
}
inline double fold_min(__m128d v) { return _mm_cvtsd_f64(_mm_min_sd(v, _mm_unpackhi_pd(v, v))); }
inline float fold_min(__m128 v) {
  const __m128 h = _mm_min_ps(v, _mm_movehl_ps(v, v));
  return _mm_cvtss_f32(_mm_min_ss(h, _mm_shuffle_ps(h, h, 1)));
}

#ifdef __AVX2__
inline vd max(vd v, vd r) { return _mm256_max_pd(v, r); }
inline vf max(vf v, vf r) { return _mm256_max_ps(v, r); }
inline vd min(vd v, vd r) { return _mm256_min_pd(v, r); }
inline vf min(vf v, vf r) { return _mm256_min_ps(v, r); }
inline vd abs(vd v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v); }
inline vf abs(vf v) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v); }
inline vd splat(double x) { return _mm256_set1_pd(x); }
inline vf splat(float x) { return _mm256_set1_ps(x); }
inline vd finite(vd v, vd fill) {
  const vd ok = _mm256_cmp_pd(abs(v), splat(std::numeric_limits<double>::infinity()), _CMP_LT_OQ);
  return _mm256_blendv_pd(fill, v, ok);
}
inline vf finite(vf v, vf fill) {
  const vf ok = _mm256_cmp_ps(abs(v), splat(std::numeric_limits<float>::infinity()), _CMP_LT_OQ);
  return _mm256_blendv_ps(fill, v, ok);
}
inline double fold_max(vd v) {
  return fold_max(_mm_max_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1)));
}
inline float fold_max(vf v) {
  return fold_max(_mm_max_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1)));
}
inline double fold_min(vd v) {
  return fold_min(_mm_min_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1)));
}
inline float fold_min(vf v) {
  return fold_min(_mm_min_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1)));
}
#else
inline vd max(vd v, vd r) { return _mm_max_pd(v, r); }
inline vf max(vf v, vf r) { return _mm_max_ps(v, r); }
inline vd min(vd v, vd r) { return _mm_min_pd(v, r); }
inline vf min(vf v, vf r) { return _mm_min_ps(v, r); }
inline vd abs(vd v) { return _mm_andnot_pd(_mm_set1_pd(-0.0), v); }
inline vf abs(vf v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }
inline vd splat(double x) { return _mm_set1_pd(x); }
inline vf splat(float x) { return _mm_set1_ps(x); }
inline vd finite(vd v, vd fill) {
  const vd ok = _mm_cmplt_pd(abs(v), splat(std::numeric_limits<double>::infinity()));
  return _mm_or_pd(_mm_and_pd(ok, v), _mm_andnot_pd(ok, fill));
}
inline vf finite(vf v, vf fill) {
  const vf ok = _mm_cmplt_ps(abs(v), splat(std::numeric_limits<float>::infinity()));
  return _mm_or_ps(_mm_and_ps(ok, v), _mm_andnot_ps(ok, fill));
}
#endif

}  // namespace lanes

// Running values per lane of the vector loops: enough independent chains to
// keep the comparisons off the critical path.
inline constexpr int kChains = 4;

// The scalar step of each reduction.
template <class T>
inline void raise_to(T v, T& r) {
  if (v > r) r = v;
}
template <class T>
inline void lower_to(T v, T& r) {
  if (v < r) r = v;
}

// The element as a maximum sees it: |v| with the sign bit cleared (a NaN
// stays NaN, -0 becomes +0, -Inf becomes +Inf) or v itself.
template <bool kAbs, class T>
inline T magnitude(T v) {
  if constexpr (kAbs) return std::fabs(v);
  else return v;
}

// The largest of x[0] ... x[n-1] (of their magnitudes with kAbs), NaN
// skipped; -Inf when n = 0 or every element is NaN.
template <bool kAbs, class T>
inline T largest(const T* x, int64_t n) {
  using V = typename vmath::Lanes<T>::vec;
  constexpr int w = vmath::Lanes<T>::n;
  auto prep = [](V v) {
    if constexpr (kAbs) return lanes::abs(v);
    else return v;
  };
  const T start = -std::numeric_limits<T>::infinity();
  T r = start;
  int64_t i = 0;
  if (n >= w) {
    V acc = lanes::splat(start);
    if (n >= 4 * kChains * w) {  // long columns: independent chains, joined at the end
      V more[kChains - 1];
      for (V& a : more) a = acc;
      for (; i + kChains * w <= n; i += kChains * w) {
        acc = lanes::max(prep(vmath::load(x + i)), acc);
        for (int c = 1; c < kChains; ++c)
          more[c - 1] = lanes::max(prep(vmath::load(x + i + c * w)), more[c - 1]);
      }
      for (const V& a : more) acc = lanes::max(a, acc);
    }
    for (; i + w <= n; i += w) acc = lanes::max(prep(vmath::load(x + i)), acc);
    r = lanes::fold_max(acc);
  }
  for (; i < n; ++i) raise_to(magnitude<kAbs>(x[i]), r);
  return r;
}

// The smallest and the largest of the elements fed to it, NaN skipped; with
// kFinite only the finite ones (neither infinite nor NaN) take part.  Nothing
// taken part leaves +Inf and -Inf.
template <bool kFinite, class T>
class Range {
 public:
  using V = typename vmath::Lanes<T>::vec;
  static constexpr int w = vmath::Lanes<T>::n;
  static constexpr T kInf = std::numeric_limits<T>::infinity();

  Range() {
    for (int c = 0; c < kChains; ++c) {
      lo_[c] = lanes::splat(kInf);
      hi_[c] = lanes::splat(-kInf);
    }
  }

  void feed(const T* x, int64_t n) {
    int64_t i = 0;
    for (; i + kChains * w <= n; i += kChains * w)
      for (int c = 0; c < kChains; ++c) step(vmath::load(x + i + c * w), c);
    for (; i + w <= n; i += w) step(vmath::load(x + i), 0);
    for (; i < n; ++i) {
      const T v = x[i];
      if (kFinite && !std::isfinite(v)) continue;
      lower_to(v, lo_s_);
      raise_to(v, hi_s_);
    }
  }

  T smallest() const {
    V v = lo_[0];
    for (int c = 1; c < kChains; ++c) v = lanes::min(lo_[c], v);
    T r = lo_s_;
    lower_to(lanes::fold_min(v), r);
    return r;
  }
  T largest() const {
    V v = hi_[0];
    for (int c = 1; c < kChains; ++c) v = lanes::max(hi_[c], v);
    T r = hi_s_;
    raise_to(lanes::fold_max(v), r);
    return r;
  }

 private:
  void step(V v, int c) {
    if constexpr (kFinite) {
      lo_[c] = lanes::min(lanes::finite(v, lanes::splat(kInf)), lo_[c]);
      hi_[c] = lanes::max(lanes::finite(v, lanes::splat(-kInf)), hi_[c]);
    } else {
      lo_[c] = lanes::min(v, lo_[c]);
      hi_[c] = lanes::max(v, hi_[c]);
    }
  }

  V lo_[kChains], hi_[kChains];
  T lo_s_ = kInf, hi_s_ = -kInf;
};

// Column maxima: r[j] = the largest of column j of the M x N array x (of
// the magnitudes with kAbs), NaN skipped, for j = 0 ... N-1.  A column whose
// elements are all NaN gives -Inf; with M = 0 every column gives the most
// negative finite value of T.
template <bool kAbs, class T>
inline void column_maxima(const T* x, int64_t M, int64_t N, T* r) {
  for (int64_t j = 0; j < N; ++j)
    r[j] = M > 0 ? largest<kAbs>(x + j * M, M) : std::numeric_limits<T>::lowest();
}

// The range [smallest largest] of the n >= 1 elements of x, into pair[0] and
// pair[1].  NaN skipped: all NaN gives [+Inf -Inf].  With kFinite only the
// finite elements take part, and none gives [+HUGE -HUGE], the largest finite
// value of T and its negative.
template <bool kFinite, class T>
inline void range_of(const T* x, int64_t n, T* pair) {
  Range<kFinite, T> r;
  r.feed(x, n);
  T lo = r.smallest(), hi = r.largest();
  if (kFinite && lo == Range<kFinite, T>::kInf) {  // no finite element
    lo = std::numeric_limits<T>::max();
    hi = -lo;
  }
  pair[0] = lo;
  pair[1] = hi;
}

// The range of the elements x(rows[t], j), t = 0 ... k-1, of every column j
// of the M x N array x (rows counted from 1, each within 1 ... M), into
// pair[0] and pair[1], NaN skipped.  k = 0 gives [+HUGE -HUGE].  With kFinite
// only the finite elements take part, and none (k = 0 included) gives the
// quiet NaN of T twice.
template <bool kFinite, class T>
inline void range_of_rows(const T* x, int64_t M, int64_t N, const int32_t* rows, int64_t k,
                          T* pair) {
  Range<kFinite, T> r;
  alignas(64) T buf[kChunk];
  for (int64_t j = 0; j < N; ++j) {
    const T* col = x + j * M;
    for (int64_t t0 = 0; t0 < k; t0 += kChunk) {
      const int64_t m = std::min(kChunk, k - t0);
      for (int64_t t = 0; t < m; ++t) buf[t] = col[rows[t0 + t] - 1];
      r.feed(buf, m);
    }
  }
  T lo = r.smallest(), hi = r.largest();
  if (kFinite && lo == Range<kFinite, T>::kInf) {  // no finite element selected
    lo = hi = std::numeric_limits<T>::quiet_NaN();
  } else if (!kFinite && k == 0) {
    lo = std::numeric_limits<T>::max();
    hi = -lo;
  }
  pair[0] = lo;
  pair[1] = hi;
}

}  // namespace sorvel::SORVEL_NS::array
