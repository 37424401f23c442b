#pragma once
// Test support: second-order sections written straight from their
// equations, in the plain arithmetic of the SSE2 build or the fused
// arithmetic of the builds with FMA, for references that the acoustic
// routines must match bit for bit.
#include <cmath>
#include <cstdint>
#include <vector>

namespace sorvel::testing {

struct SosRef {
  bool fused;

  // One section: coefficients k = {b0, b1, b2, a1, a2}, input w, states z1
  // and z2.  The cascade forms z1 as (b1 w - a1 out) + z2, the filter bank
  // (`bank`) as (z2 + b1 w) - a1 out.
  double step(const double* k, double w, double& z1, double& z2, bool bank = false) const {
    const double b0 = k[0], b1 = k[1], b2 = k[2], a1 = k[3], a2 = k[4];
    double out, n1, n2;
    if (fused) {
      out = std::fma(b0, w, z1);
      n1 = bank ? std::fma(-a1, out, std::fma(b1, w, z2)) : std::fma(-a1, out, b1 * w) + z2;
      n2 = std::fma(-a2, out, b2 * w);
    } else {
      out = b0 * w + z1;
      n1 = bank ? (z2 + b1 * w) - a1 * out : (b1 * w - a1 * out) + z2;
      n2 = b2 * w - a2 * out;
    }
    z1 = n1;
    z2 = n2;
    return out;
  }

  // Section s of a rows x 6 coefficient block (columns b0 b1 b2 a0 a1 a2).
  static std::vector<double> section(const double* coef, int64_t rows, int64_t s) {
    return {coef[s], coef[rows + s], coef[2 * rows + s], coef[4 * rows + s], coef[5 * rows + s]};
  }

  // The cascade of nsec sections over an M x N block, sample by sample
  // through every section: y = filtered x, states rewritten.  gains holds
  // the K given gains (any K: only the first nsec + 1 exist).
  void cascade(const std::vector<double>& x, int64_t M, int64_t N, const std::vector<double>& coef,
               int64_t nsec, const std::vector<double>& gains, std::vector<double>& states,
               std::vector<double>& y) const {
    std::vector<double> g(nsec + 1, 1.0);
    for (int64_t i = 0; i < int64_t(gains.size()) && i <= nsec; ++i) g[i] = gains[i];
    y.assign(x.begin(), x.begin() + M * N);
    for (int64_t c = 0; c < N; ++c) {
      double* z = states.data() + c * 2 * nsec;
      for (int64_t m = 0; m < M; ++m) {
        double v = g[0] * x[c * M + m];
        for (int64_t s = 0; s < nsec; ++s) {
          const std::vector<double> k = section(coef.data(), nsec, s);
          v = step(k.data(), g[s + 1] * v, z[s], z[nsec + s]);
        }
        y[c * M + m] = v;
      }
    }
  }
};

}  // namespace sorvel::testing
