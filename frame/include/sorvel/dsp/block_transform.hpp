#pragma once
// The block transform: every column of a real M x N time block becomes the
// full M-line spectrum of that column, scaled.  The transform writes lines
// 0 ... floor(M/2); lines above are filled by the conjugate mirror
// X(M - j) = conj(X(j)), j = 1 ... floor((M - 1)/2), with the real part copied
// bit for bit and the sign bit of the imaginary part flipped.
#include <cstdint>

#include "sorvel/types.hpp"

namespace sorvel::dsp {

void block_transform(const double* timeBlocks, cplx* blockSpectra, int64_t M, int64_t N,
                     double scale);

// The conjugate mirror of one M-line column.
void conjugate_mirror(cplx* column, int64_t M);

}  // namespace sorvel::dsp
