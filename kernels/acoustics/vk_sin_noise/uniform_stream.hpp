#pragma once
// The uniform random stream of vk_sin_noise: one engine for the life of the
// library, never seeded (the 64-bit Mersenne Twister with its default seed),
// each draw a double in [0, 1) from the top 53 bits of one output.
#include <cstdint>

namespace sorvel::sin_noise {

// y[i] = the next value of the stream, for i = 0 ... n-1 in order.  Host
// threads must not draw at the same time (kernels are entered one at a time).
void draw_uniform(double* y, int64_t n);

}  // namespace sorvel::sin_noise
