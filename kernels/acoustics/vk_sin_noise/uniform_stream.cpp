/*
 * Successive calls continue one shared sequence; the shift leaves 53 bits, which a double holds
 * exactly.
 */
#include "uniform_stream.hpp"

#include <random>

namespace sorvel::sin_noise {
namespace {

std::mt19937_64& engine() {
  static std::mt19937_64 e;
  return e;
}

}  // namespace

void draw_uniform(double* y, int64_t n) {
  std::mt19937_64& e = engine();
  for (int64_t i = 0; i < n; ++i) y[i] = double(e() >> 11) * 0x1.0p-53;
}

}  // namespace sorvel::sin_noise
