#pragma once
// Plain element types shared by the gateways and the routines.
#include <cstdint>

namespace sorvel {

// One complex double as the host lays it out: real part, then imaginary part.
struct cplx {
  double re;
  double im;
};
static_assert(sizeof(cplx) == 16, "complex elements are two adjacent doubles");

}  // namespace sorvel
