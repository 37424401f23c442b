// The vector math layer, compiled once per build for vmath_test.cpp.
#include "vmath_probe.hpp"

#include "sorvel/vmath.hpp"

namespace sorvel::SORVEL_NS {
namespace {

// The function is chosen once, outside the loop, so vmath::map gets a lambda that works on whole
// vectors. The tests also call this with n = 0 and with y equal to x.
template <class T>
void apply(VmathFn fn, const T* x, T* y, int64_t n) {
  using V = typename vmath::Lanes<T>::vec;
  switch (fn) {
    case VmathFn::sin: vmath::map(x, y, n, [](V v) { return vmath::sin(v); }); break;
    case VmathFn::log10: vmath::map(x, y, n, [](V v) { return vmath::log10(v); }); break;
    case VmathFn::exp10: vmath::map(x, y, n, [](V v) { return vmath::exp10(v); }); break;
    // The exponent is a vector too: h holds 0.5 once per lane, so x = 4 gives 2 in whichever lane
    // it sits.
    case VmathFn::pow_half:
      vmath::map(x, y, n, [](V v) {
        T h[vmath::Lanes<T>::n];
        for (T& e : h) e = T(0.5);
        return vmath::pow(v, vmath::load(h));
      });
      break;
  }
}

}  // namespace

void vmath_apply(VmathFn fn, const double* x, double* y, int64_t n) { apply(fn, x, y, n); }
void vmath_apply(VmathFn fn, const float* x, float* y, int64_t n) { apply(fn, x, y, n); }

// Counted in doubles: 2 in the SSE2 build, 4 in both AVX builds, AVX-512 included.
int vmath_width() { return vmath::kDoubles; }

}  // namespace sorvel::SORVEL_NS
