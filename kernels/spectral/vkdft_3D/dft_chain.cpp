// vkdft_3D's routine, compiled once per build.
#include "dft_chain.hpp"

#include <algorithm>

#include "sorvel/parallel.hpp"
#include "sorvel/dsp/block_transform.hpp"
#include "sorvel/dsp/ops.hpp"
#include "sorvel/dsp/frf_columns.hpp"
#include "sorvel/dsp/steps.hpp"

namespace sorvel::SORVEL_NS {
namespace {

constexpr int32_t kTile = 32;

// The same column's lines of the next line tile, one cache line (four
// elements) at a time: a tile walks many columns in short runs, too many for
// the hardware to follow on its own.  A prefetch never faults, so running
// past the last tile is harmless.
inline void prefetch_next_tile(const cplx* s, int32_t f) {
  if ((f & 3) == 0) __builtin_prefetch(s + f + kTile, 1, 2);
}

// One tile of lines for a 2 x 2 block of channel pairs (a, a+1) x (b, b+1):
// every X value of a line serves two products.
inline void block2x2(const cplx* __restrict xa0, const cplx* __restrict xa1,
                     const cplx* __restrict xb0, const cplx* __restrict xb1,
                     cplx* __restrict s00, cplx* __restrict s10, cplx* __restrict s01,
                     cplx* __restrict s11, int32_t lines, double w) {
  for (int32_t f = 0; f < lines; ++f) {
    prefetch_next_tile(s00, f);
    prefetch_next_tile(s10, f);
    prefetch_next_tile(s01, f);
    prefetch_next_tile(s11, f);
    const cplx u0 = xa0[f], u1 = xa1[f], v0 = xb0[f], v1 = xb1[f];
    s00[f] = ops::cross_average(s00[f], u0, v0, w);
    s10[f] = ops::cross_average(s10[f], u1, v0, w);
    s01[f] = ops::cross_average(s01[f], u0, v1, w);
    s11[f] = ops::cross_average(s11[f], u1, v1, w);
  }
}

inline void block1x2(const cplx* __restrict xa, const cplx* __restrict xb0,
                     const cplx* __restrict xb1, cplx* __restrict s0, cplx* __restrict s1,
                     int32_t lines, double w) {
  for (int32_t f = 0; f < lines; ++f) {
    prefetch_next_tile(s0, f);
    prefetch_next_tile(s1, f);
    const cplx u = xa[f];
    s0[f] = ops::cross_average(s0[f], u, xb0[f], w);
    s1[f] = ops::cross_average(s1[f], u, xb1[f], w);
  }
}

inline void block1x1(const cplx* __restrict xa, const cplx* __restrict xb, cplx* __restrict s,
                     int32_t lines, double w) {
  for (int32_t f = 0; f < lines; ++f) {
    prefetch_next_tile(s, f);
    s[f] = ops::cross_average(s[f], xa[f], xb[f], w);
  }
}

// Pages b = blo ... bhi of the cross-spectral matrix, in tiles of 32 output
// channels by 32 input channels by 32 lines.  With C, each column's lines
// below L also go into the one-sided copy (doubled) as soon as the tile has
// updated them, while they are still in the cache: the copy then reads
// nothing more from memory.  Its values are those of copying the finished
// matrix, since every element of the copy depends on its own element alone.
void cross_pages(const cplx* X, cplx* S, cplx* C, int64_t M, int64_t L, int32_t N, int32_t blo,
                 int32_t bhi, double w) {
  const int64_t page = M * N;
  auto x = [X, M](int32_t c, int64_t f) { return X + int64_t(c - 1) * M + f; };
  auto s = [S, M, page](int32_t a, int32_t b, int64_t f) {
    return S + int64_t(a - 1) * M + int64_t(b - 1) * page + f;
  };
  const bool stream = C && steps::can_stream(C);
  // The tiles' first channels count in 64 bits: the step past the last tile
  // may pass the largest 32-bit channel number.
  for (int64_t bt = blo; bt <= bhi; bt += kTile) {
    const int32_t bw = int32_t(std::min<int64_t>(kTile, bhi - bt + 1));
    for (int64_t at = 1; at <= N; at += kTile) {
      const int32_t aw = int32_t(std::min<int64_t>(kTile, N - at + 1));
      for (int64_t ft = 0; ft < M; ft += kTile) {
        const int32_t lw = int32_t(std::min<int64_t>(kTile, M - ft));
        const int64_t cl = C ? std::clamp<int64_t>(L - ft, 0, lw) : 0;
        auto copy = [&](int32_t a, int32_t b) {
          if (cl > 0)
            steps::double_lines(s(a, b, ft), C + int64_t(a - 1) * L + int64_t(b - 1) * L * N + ft,
                                cl, stream);
        };
        for (int32_t bp = 0; bp + 1 < bw; bp += 2) {
          const int32_t b = int32_t(bt) + bp;
          for (int32_t ap = 0; ap + 1 < aw; ap += 2) {
            const int32_t a = int32_t(at) + ap;
            block2x2(x(a, ft), x(a + 1, ft), x(b, ft), x(b + 1, ft), s(a, b, ft),
                     s(a + 1, b, ft), s(a, b + 1, ft), s(a + 1, b + 1, ft), lw, w);
            copy(a, b), copy(a + 1, b), copy(a, b + 1), copy(a + 1, b + 1);
          }
          if (aw % 2) {
            const int32_t a = int32_t(at) + aw - 1;
            block1x2(x(a, ft), x(b, ft), x(b + 1, ft), s(a, b, ft), s(a, b + 1, ft), lw, w);
            copy(a, b), copy(a, b + 1);
          }
        }
        if (bw % 2) {
          const int32_t b = int32_t(bt) + bw - 1;
          for (int32_t ap = 0; ap < aw; ++ap) {
            const int32_t a = int32_t(at) + ap;
            block1x1(x(a, ft), x(b, ft), s(a, b, ft), lw, w);
            copy(a, b);
          }
        }
      }
    }
  }
  if (stream) steps::stream_done();
}

// Step 5, and with C step 6's copy (line 1 still doubled).
void cross_and_copy(const cplx* blockSpectra, cplx* crossSpectraAvg, cplx* oneSided, int64_t M,
                    int64_t L, int64_t N, double w) {
  const int32_t n32 = int32_t(uint32_t(N));
  if (n32 < 1 || M < 1) return;
  // A page: N columns of M lines read and written, 32 bytes and four products
  // each (the block spectra stay in cache across the tiles), and L lines of
  // the copy written.
  const double page_bytes = double(N * M) * (32 + 8 * kBytesPerOperation) + double(N * L) * 16;
  parallel_blocks(n32, page_bytes, [&](int32_t blo, int32_t bhi) {
    cross_pages(blockSpectra, crossSpectraAvg, oneSided, M, L, n32, blo, bhi, w);
  });
}

}  // namespace

void cross_spectral_average(const cplx* blockSpectra, cplx* crossSpectraAvg, int64_t M, int64_t N,
                            double w) {
  cross_and_copy(blockSpectra, crossSpectraAvg, nullptr, M, 0, N, w);
}

void DFT(const double* timeBlocks, cplx* blockSpectra, double* powerSpectraAvg,
         double* powerSpectra, double* autoSpectraAvg, cplx* crossSpectraAvg,
         cplx* crossSpectraOneSided, cplx* frfResult, double* coherence,
         const uint8_t* estimatorType, const double& avgWeight, const int64_t& M,
         const int64_t& N, const int64_t& L, const int32_t* refChannel, const bool& doFrf) {
  const int64_t m = M, n = N, l = L;
  const double a = avgWeight;

  // 1. Block spectra, scaled by 1/M, upper half mirrored.
  dsp::block_transform(timeBlocks, blockSpectra, m, n, 1.0 / double(m));

  // 2. One-sided power of the block; 3. its running average.
  steps::power_one_sided(blockSpectra, m, powerSpectra, l, n);
  steps::average_lines(powerSpectraAvg, powerSpectra, l, n, a);

  // 4. Running two-sided auto-spectra.
  steps::auto_average(blockSpectra, m, autoSpectraAvg, n, a, steps::AutoTerm::squared_modulus);

  // 5. Cross-spectral matrix and 6. its one-sided copy, tile by tile; then
  // line 1 of the copy halved.
  cross_and_copy(blockSpectra, crossSpectraAvg, crossSpectraOneSided, m, l, n, a);
  if (n >= 1) steps::halve_first_line(crossSpectraOneSided, l, n * n);

  // 7. Coherence and the chosen estimate for input channel r1.
  if (doFrf) {
    const int32_t pages = int32_t(uint32_t(n));
    const uint8_t type = estimatorType[0];
    const int32_t r2 = type == 4 ? refChannel[1] : 0;
    steps::full_matrix_frf<int32_t>(crossSpectraOneSided, powerSpectraAvg, coherence, frfResult, l,
                                    pages, n, refChannel[0], r2, type,
                                    steps::H3Order::halves_then_sum);
  }
}

}  // namespace sorvel::SORVEL_NS
