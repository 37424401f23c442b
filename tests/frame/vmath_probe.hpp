#pragma once
// Test entry points over the vector math layer, one per build.
#include <cstdint>

#include "sorvel/dispatch.hpp"

namespace sorvel {
enum class VmathFn { sin, log10, exp10, pow_half };
}

SORVEL_DECLARE_BUILDS(void vmath_apply(::sorvel::VmathFn fn, const double* x, double* y, int64_t n))
SORVEL_DECLARE_BUILDS(void vmath_apply(::sorvel::VmathFn fn, const float* x, float* y, int64_t n))
SORVEL_DECLARE_BUILDS(int vmath_width())
