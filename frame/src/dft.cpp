#include "sorvel/dft.hpp"

#include <fftw3.h>

namespace sorvel::dft {
namespace {
constexpr unsigned kFlags = FFTW_ESTIMATE | FFTW_UNALIGNED;
}

Forward::~Forward() {
  if (plan_) fftw_destroy_plan(static_cast<fftw_plan>(plan_));
}

void Forward::run(const double* in, cplx* out) {
  if (n_ < 1) return;
  auto* fin = const_cast<double*>(in);  // r2c out of place leaves its input alone
  auto* fout = reinterpret_cast<fftw_complex*>(out);
  if (!plan_) plan_ = fftw_plan_dft_r2c_1d(int(n_), fin, fout, kFlags);
  fftw_execute_dft_r2c(static_cast<fftw_plan>(plan_), fin, fout);
  const int64_t lines = n_ / 2 + 1;
  for (int64_t j = 0; j < lines; ++j) {
    out[j].re *= scale_;
    out[j].im *= scale_;
  }
}

Backward::~Backward() {
  if (plan_) fftw_destroy_plan(static_cast<fftw_plan>(plan_));
}

void Backward::run(const cplx* in, double* out) {
  if (n_ < 1) return;
  auto* fin = reinterpret_cast<fftw_complex*>(const_cast<cplx*>(in));
  if (!plan_)
    plan_ = fftw_plan_dft_c2r_1d(int(n_), fin, out, kFlags | FFTW_PRESERVE_INPUT);
  fftw_execute_dft_c2r(static_cast<fftw_plan>(plan_), fin, out);
  for (int64_t n = 0; n < n_; ++n) out[n] *= scale_;
}

}  // namespace sorvel::dft
