#include "sorvel/dsp/block_transform.hpp"

#include <bit>

#include "sorvel/dft.hpp"

namespace sorvel::dsp {

void conjugate_mirror(cplx* column, int64_t M) {
  constexpr uint64_t sign = 0x8000000000000000ull;
  // For M = 8, bins 1 to 3 fill 7 to 5; bin 4 has no partner.
  for (int64_t j = 1; j <= (M - 1) / 2; ++j) {
    column[M - j].re = column[j].re;
    column[M - j].im = std::bit_cast<double>(std::bit_cast<uint64_t>(column[j].im) ^ sign);
  }
}

void block_transform(const double* timeBlocks, cplx* blockSpectra, int64_t M, int64_t N,
                     double scale) {
  dft::Forward forward(M, scale, {N, M, M});
  if (M < 1) return;
  for (int64_t k = 0; k < N; ++k) {
    cplx* column = blockSpectra + k * M;
    forward.run(timeBlocks + k * M, column);
    conjugate_mirror(column, M);
  }
}

}  // namespace sorvel::dsp
