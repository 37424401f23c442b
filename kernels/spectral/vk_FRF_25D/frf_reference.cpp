// vk_FRF_25D's routine, compiled once per build.
#include "frf_reference.hpp"

#include "sorvel/dsp/reference_layout.hpp"

namespace sorvel::SORVEL_NS {

void COMPUTE(const cplx* G, const double* A, cplx* frfWork, cplx* frfResult, double* coherence,
             const uint8_t* estimatorType, const int32_t* refChannel, const int64_t& L,
             const int64_t& M, const int64_t& N) {
  const int64_t l = L, m = M, n = N;
  const uint8_t type = estimatorType[0];
  if (n < 1) return;
  const int32_t r = refChannel[0];

  // 1. Coherence of every channel with the reference on lines 1 ... L, as a
  // parallel loop over channels.
  reference::coherence<int64_t>(G, m, A, m, coherence, l, l, n, r);

  // 2. The chosen estimate (1 H1, 2 H2, 3 H3) on all M lines into frfWork:
  // H1 a true division on the calling thread, H2 on the calling thread, H3
  // as (H2 + H1) 0.5 in a parallel loop.  Any other value, 4 included,
  // leaves frfWork as it is.
  const reference::Estimators forms{reference::H1Form::divide, false, steps::H3Order::sum_then_half};
  reference::estimate<int64_t>(G, m, A, m, frfWork, m, m, n, r, type, forms);

  // 3. Lines 1 ... L of every column of frfWork into frfResult, in column order.
  steps::copy_lines(frfWork, m, frfResult, l, n);
}

}  // namespace sorvel::SORVEL_NS
