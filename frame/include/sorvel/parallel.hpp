#pragma once
// Parallel loops over channels or columns: iterations numbered 1 ... n, a
// static schedule with one contiguous block per thread, a team of the
// runtime's default size, and the same loop on the calling thread when no
// team is started.  Bodies write disjoint results; nothing is reduced.
#include <omp.h>

#include <algorithm>

namespace sorvel {

// body(i) for i = 1 ... n.
template <class Int, class Body>
inline void parallel_for(Int n, Body&& body) {
#pragma omp parallel for schedule(static)
  for (Int i = 1; i <= n; ++i) body(i);
}

// body(lo, hi) once per thread, with that thread's contiguous share lo ... hi
// of 1 ... n, split as the static schedule splits it (possibly empty).
template <class Int, class Body>
inline void parallel_blocks(Int n, Body&& body) {
#pragma omp parallel
  {
    const Int threads = Int(omp_get_num_threads());
    const Int t = Int(omp_get_thread_num());
    const Int q = n > 0 ? n / threads : 0;
    const Int r = n > 0 ? n % threads : 0;
    const Int lo = t * q + std::min(t, r) + 1;
    const Int hi = lo + q + (t < r ? 1 : 0) - 1;
    body(lo, hi);
  }
}

}  // namespace sorvel
