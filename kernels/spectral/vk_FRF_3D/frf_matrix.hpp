#pragma once
// vk_FRF_3D: coherence and one FRF estimate for every channel pair of the
// full cross-spectral matrix.
#include <cstdint>

#include "sorvel/dispatch.hpp"
#include "sorvel/types.hpp"

// The computational routine, in the argument order of the kernel's routine.
//   G          M x N x N averaged cross-spectral matrix, element (f, i, j) the
//              average of conj(X_i) X_j
//   A          M x N averaged auto-spectra
//   frfWork    M x N x N, the estimate on all M lines (types 1 to 4)
//   frfResult  L x N x N, lines 1 ... L of frfWork
//   coherence  L x N x N
#define SORVEL_VK_FRF_3D_COMPUTE                                                            \
  void COMPUTE(const ::sorvel::cplx* G, const double* A, ::sorvel::cplx* frfWork,            \
               ::sorvel::cplx* frfResult, double* coherence, const uint8_t* estimatorType,   \
               const int32_t* refChannel, const int64_t& L, const int64_t& M, const int64_t& N)

SORVEL_DECLARE_BUILDS(SORVEL_VK_FRF_3D_COMPUTE)

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vk_FRF_3D = SORVEL_TABLE4(COMPUTE);
}  // namespace sorvel::entry
