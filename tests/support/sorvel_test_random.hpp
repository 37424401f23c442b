#pragma once
// Test support: random test data.
#include <cstddef>
#include <random>
#include <vector>

#include "sorvel/types.hpp"

namespace sorvel::testing {

// n complex values with standard normal real and imaginary parts.
inline std::vector<cplx> random_complex(size_t n, std::mt19937& g) {
  std::normal_distribution<double> d;
  std::vector<cplx> v(n);
  for (auto& c : v) c = {d(g), d(g)};
  return v;
}

}  // namespace sorvel::testing
