// vk_FRF_3D's routine, compiled once per build.
#include "frf_matrix.hpp"

#include "sorvel/parallel.hpp"
#include "sorvel/dsp/frf_columns.hpp"

namespace sorvel::SORVEL_NS {

void COMPUTE(const cplx* G, const double* A, cplx* frfWork, cplx* frfResult, double* coherence,
             const uint8_t* estimatorType, const int32_t* refChannel, const int64_t& L,
             const int64_t& M, const int64_t& N) {
  const int64_t l = L, m = M, n = N;
  // No line or no channel: nothing is read or written (L <= M), and no count
  // of channel pairs is formed.
  if (m < 1 || n < 1) return;
  // Column (i, j) of an array of `lines` rows by N x N channel pairs.
  auto pair = [n](int64_t lines, int64_t i, int64_t j) { return (i - 1) * lines + (j - 1) * lines * n; };
  auto autos = [A, m](int64_t c) { return A + (c - 1) * m; };
  using steps::Reverse;

  // 1. Coherence of every pair (i, j) on lines 1 ... L; pages j shared out.
  if (l >= 1)
    parallel_for(n, double(n * l) * steps::kCoherenceLine, [&](int64_t j) {
      for (int64_t i = 1; i <= n; ++i)
        steps::coherence_column(G + pair(m, i, j), autos(i), autos(j), coherence + pair(l, i, j), l);
    });

  // 2. The chosen estimate on all M lines into frfWork.
  const uint8_t type = estimatorType[0];
  switch (type) {
    case 1:  // H1 = G(i, j) / A(i); input channels i shared out
      parallel_for(n, double(n * m) * steps::kH1Line, [&](int64_t i) {
        for (int64_t j = 1; j <= n; ++j)
          steps::h1_column(G + pair(m, i, j), autos(i), frfWork + pair(m, i, j), m);
      });
      break;
    case 2:  // H2 = A(j) / G(j, i), the transposed element as stored
      parallel_for(n, double(n * m) * steps::kH2Line, [&](int64_t j) {
        for (int64_t i = 1; i <= n; ++i)
          steps::h2_column<Reverse::as_stored>(autos(j), G + pair(m, j, i), frfWork + pair(m, i, j),
                                               m);
      });
      break;
    case 3:  // H3 = (H2 + H1) 0.5
      parallel_for(n, double(n * m) * steps::kH3Line, [&](int64_t j) {
        for (int64_t i = 1; i <= n; ++i)
          steps::h3_column<Reverse::as_stored>(G + pair(m, i, j), autos(i), autos(j),
                                               G + pair(m, j, i), frfWork + pair(m, i, j), m,
                                               steps::H3Order::sum_then_half);
      });
      break;
    case 4: {  // Hr = G(r, j) / G(r, i), r = refChannel(2)
      const int64_t r = refChannel[1];
      parallel_for(n, double(n * m) * steps::kHrLine, [&](int64_t j) {
        for (int64_t i = 1; i <= n; ++i)
          steps::hr_column(G + pair(m, r, j), G + pair(m, r, i), frfWork + pair(m, i, j), m);
      });
      break;
    }
    default:  // no estimator: frfWork keeps what it holds
      break;
  }

  // 3. Lines 1 ... L of every column of frfWork into frfResult, in column order.
  steps::copy_lines(frfWork, m, frfResult, l, n * n);
}

}  // namespace sorvel::SORVEL_NS
