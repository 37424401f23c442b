// vkdft_2D's routine, compiled once per build.
#include "power_dft.hpp"

#include <numbers>

#include "sorvel/dft.hpp"
#include "sorvel/dsp/power_only.hpp"

namespace sorvel::SORVEL_NS {

void power_dft(const double* timeBlocks, double* powerSpectraAvg, double* powerSpectra,
               const double& avgWeight, const int64_t& M, const int64_t& N, const int64_t& L,
               cplx* work) {
  const int64_t m = M, l = L;
  const int32_t n = int32_t(N);  // the column loop counts in 32 bits

  {
    // The factor 2 of the one-sided power enters through the scale and is not
    // applied again: |W|^2 = 2 |X|^2 / M^2.
    // Every column's lines go to the one work column.
    dft::Forward forward(m, std::numbers::sqrt2 / double(m), {n, m, 0});
    if (m >= 1) {
      for (int32_t k = 0; k < n; ++k) {
        forward.run(timeBlocks + int64_t(k) * m, work);
        double* p = powerSpectra + int64_t(k) * l;
        steps::power_squared_column(work, p, l);
        if (l >= 1) p[0] = 0.5 * p[0];
      }
    }
  }  // the plan is released before the weight is read

  const double a = avgWeight;
  steps::average_lines(powerSpectraAvg, powerSpectra, l, n, a);
}

}  // namespace sorvel::SORVEL_NS
