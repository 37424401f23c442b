#pragma once
// vk_FRF_25D: coherence and one FRF estimate of every channel against one
// reference channel, in the reference layout.
#include <cstdint>

#include "sorvel/dispatch.hpp"
#include "sorvel/types.hpp"

// The computational routine, in the argument order of the kernel's routine.
//   G          M x N averaged cross-spectra, column k the average of
//              conj(X_r) X_k
//   A          M x N averaged auto-spectra
//   frfWork    M x N, the estimate on all M lines (types 1 to 3)
//   frfResult  L x N, lines 1 ... L of frfWork
//   coherence  L x N
#define SORVEL_VK_FRF_25D_COMPUTE                                                           \
  void COMPUTE(const ::sorvel::cplx* G, const double* A, ::sorvel::cplx* frfWork,            \
               ::sorvel::cplx* frfResult, double* coherence, const uint8_t* estimatorType,   \
               const int32_t* refChannel, const int64_t& L, const int64_t& M, const int64_t& N)

SORVEL_DECLARE_BUILDS(SORVEL_VK_FRF_25D_COMPUTE)

// The builds of the routine the entry runs, chosen by the processor's features.
namespace sorvel::entry {
inline constexpr auto vk_FRF_25D = SORVEL_TABLE4(COMPUTE);
}  // namespace sorvel::entry
