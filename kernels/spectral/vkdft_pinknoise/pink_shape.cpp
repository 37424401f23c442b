// vkdft_pinknoise's routine, compiled once per build.
#include "pink_shape.hpp"

#include <cmath>

#include "sorvel/dft.hpp"

namespace sorvel::SORVEL_NS {

void pink_shape(double* noiseSignal, const int64_t& M, cplx* work) {
  const int64_t m = M;
  if (m < 1) return;  // an empty signal: no transform, nothing written
  const int64_t lines = m / 2 + 1;

  {
    // Gone before the backward transform asks for its room, which may then
    // take the forward plan's.
    dft::Forward forward(m, 1.0);
    forward.run(noiseSignal, work);
  }
  // Line k divided by sqrt(k+1), both parts, a true division; line 0 is kept.
  for (int64_t k = 0; k < lines; ++k) {
    const double g = std::sqrt(double(k + 1));
    work[k] = {work[k].re / g, work[k].im / g};
  }
  // The work lines are scratch once shaped: the backward transform may use
  // them as its own work space.
  dft::Backward backward(m, 1.0 / double(m), dft::Input::scratched);
  backward.run(work, noiseSignal);
}

}  // namespace sorvel::SORVEL_NS
