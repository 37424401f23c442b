// vk_sqrt's routines, compiled once per build.
//
// Double roots are correctly rounded (the processor's square root, element
// by element or a vector at a time).  Single roots are taken a vector at a
// time from the reciprocal-square-root estimate r of each element (r = 0
// where |x| < 2^-126, whose roots thus come out as a zero of x's sign) and
// one Newton step, -0.5 (x r) (r (x r) - 3), within a few units in the last
// place of the correctly rounded root; +Inf, whose estimate is 0, keeps its
// root +Inf.  The elements a column leaves over after its last full vector
// take the correctly rounded root.
#include "compute.hpp"

#include <immintrin.h>

#include <cmath>
#include <limits>

#include "sorvel/vmath.hpp"

namespace sorvel::SORVEL_NS {
namespace {

using vmath::vf;

#ifdef __AVX2__
vf estimate(vf x) {
  const vf tiny = _mm256_cmp_ps(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), x),
                                _mm256_set1_ps(0x1p-126f), _CMP_LT_OQ);
  return _mm256_andnot_ps(tiny, _mm256_rsqrt_ps(x));
}
vf newton(vf x, vf r) {
  const vf xr = _mm256_mul_ps(x, r);
  const vf y = _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(-0.5f), xr),
                             _mm256_sub_ps(_mm256_mul_ps(r, xr), _mm256_set1_ps(3.0f)));
  const vf inf = _mm256_cmp_ps(x, _mm256_set1_ps(std::numeric_limits<float>::infinity()), _CMP_EQ_OQ);
  return _mm256_blendv_ps(y, x, inf);
}
#else
vf estimate(vf x) {
  const vf tiny = _mm_cmplt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), x), _mm_set1_ps(0x1p-126f));
  return _mm_andnot_ps(tiny, _mm_rsqrt_ps(x));
}
vf newton(vf x, vf r) {
  const vf xr = _mm_mul_ps(x, r);
  const vf y = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(-0.5f), xr),
                          _mm_sub_ps(_mm_mul_ps(r, xr), _mm_set1_ps(3.0f)));
  const vf inf = _mm_cmpeq_ps(x, _mm_set1_ps(std::numeric_limits<float>::infinity()));
  return _mm_or_ps(_mm_and_ps(inf, x), _mm_andnot_ps(inf, y));
}
#endif

vf root(vf x) { return newton(x, estimate(x)); }

}  // namespace

void COMPUTE(double* x, int64_t M, int64_t N, bool over_x, double* y) {
  double* out = over_x ? x : y;
  const int64_t n = M * N;
  for (int64_t i = 0; i < n; ++i) out[i] = std::sqrt(x[i]);
}

void COMPUTE(float* x, int64_t M, int64_t N, bool over_x, float* y) {
  constexpr int w = vmath::kSingles;
  float* out = over_x ? x : y;
  for (int64_t j = 0; j < N; ++j) {
    const float* xc = x + j * M;
    float* yc = out + j * M;
    int64_t i = 0;
    for (; i + w <= M; i += w) vmath::store(yc + i, root(vmath::load(xc + i)));
    for (; i < M; ++i) yc[i] = std::sqrt(xc[i]);
  }
}

}  // namespace sorvel::SORVEL_NS
