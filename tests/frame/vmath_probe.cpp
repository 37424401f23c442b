// The vector math layer, compiled once per build for vmath_test.cpp.
#include "vmath_probe.hpp"

#include "sorvel/vmath.hpp"

namespace sorvel::SORVEL_NS {

void vmath_apply(VmathFn fn, const double* x, double* y, int64_t n) {
  using namespace vmath;
  switch (fn) {
    case VmathFn::sin: map(x, y, n, [](vd v) { return vmath::sin(v); }); break;
    case VmathFn::log10: map(x, y, n, [](vd v) { return vmath::log10(v); }); break;
    case VmathFn::exp10: map(x, y, n, [](vd v) { return vmath::exp10(v); }); break;
    case VmathFn::pow_half:
      map(x, y, n, [](vd v) {
        double h[kDoubles];
        for (double& e : h) e = 0.5;
        return vmath::pow(v, load(h));
      });
      break;
  }
}

void vmath_apply(VmathFn fn, const float* x, float* y, int64_t n) {
  using namespace vmath;
  switch (fn) {
    case VmathFn::sin: map(x, y, n, [](vf v) { return vmath::sin(v); }); break;
    case VmathFn::log10: map(x, y, n, [](vf v) { return vmath::log10(v); }); break;
    case VmathFn::exp10: map(x, y, n, [](vf v) { return vmath::exp10(v); }); break;
    case VmathFn::pow_half:
      map(x, y, n, [](vf v) {
        float h[kSingles];
        for (float& e : h) e = 0.5f;
        return vmath::pow(v, load(h));
      });
      break;
  }
}

int vmath_width() { return vmath::kDoubles; }

}  // namespace sorvel::SORVEL_NS
