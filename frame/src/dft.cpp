#include "sorvel/dft.hpp"

#include <fftw3.h>

#include <algorithm>

#include "sorvel/parallel.hpp"

namespace sorvel::dft {
namespace {

// The planner's thread count is the host's: Octave sets it for the whole
// process (fftw("threads")), and every plan takes the count in force when it
// is made.  Splitting a transform of a few thousand points over many threads
// is slower than one thread, and a team that waits for a busy core stalls the
// call; so this layer plans with its own count and puts the host's back as
// soon as the plan exists.  It never asks for more threads than the host
// allows: a count of 1 may mean that the host never started FFTW's threads,
// and FFTW must then not be asked for any.
class PlannerThreads {
 public:
  explicit PlannerThreads(int64_t n) : host_(fftw_planner_nthreads()) {
    const int use = std::min(threads_for_length(n), host_);
    if (use != host_) {
      fftw_plan_with_nthreads(use);
      changed_ = true;
    }
  }
  ~PlannerThreads() {
    if (changed_) fftw_plan_with_nthreads(host_);
  }
  PlannerThreads(const PlannerThreads&) = delete;
  PlannerThreads& operator=(const PlannerThreads&) = delete;

 private:
  int host_;
  bool changed_ = false;
};

// A plan keeps the alignment of the arrays it was made for; columns with
// another alignment go through a second plan made for unaligned arrays.
struct Plans {
  fftw_plan aligned = nullptr;
  fftw_plan unaligned = nullptr;
  int in_alignment = 0;
  int out_alignment = 0;
};

template <class MakePlan>
fftw_plan pick(void*& state, int64_t n, double* in, double* out, MakePlan make) {
  if (!state) {
    auto* p = new Plans;
    {
      const PlannerThreads threads(n);
      p->aligned = make(FFTW_ESTIMATE);
    }
    p->in_alignment = fftw_alignment_of(in);
    p->out_alignment = fftw_alignment_of(out);
    state = p;
  }
  auto* p = static_cast<Plans*>(state);
  if (fftw_alignment_of(in) == p->in_alignment && fftw_alignment_of(out) == p->out_alignment)
    return p->aligned;
  if (!p->unaligned) {
    const PlannerThreads threads(n);
    p->unaligned = make(FFTW_ESTIMATE | FFTW_UNALIGNED);
  }
  return p->unaligned;
}

void release(void* state) {
  auto* p = static_cast<Plans*>(state);
  if (!p) return;
  if (p->aligned) fftw_destroy_plan(p->aligned);
  if (p->unaligned) fftw_destroy_plan(p->unaligned);
  delete p;
}

}  // namespace

int threads_for_length(int64_t n) {
  if (n < kThreadedLength) return 1;
  return std::max(1, std::min(kMaxThreads, team_limits().max_threads));
}

Forward::~Forward() { release(plan_); }

void Forward::run(const double* in, cplx* out) {
  if (n_ < 1) return;
  auto* fin = const_cast<double*>(in);  // r2c out of place leaves its input alone
  auto* fout = reinterpret_cast<fftw_complex*>(out);
  const int n = int(n_);
  fftw_plan plan = pick(plan_, n_, fin, reinterpret_cast<double*>(out), [&](unsigned flags) {
    return fftw_plan_dft_r2c_1d(n, fin, fout, flags);
  });
  fftw_execute_dft_r2c(plan, fin, fout);
  if (scale_ == 1.0) return;  // x * 1 is x, bit for bit
  const int64_t lines = n_ / 2 + 1;
  for (int64_t j = 0; j < lines; ++j) {
    out[j].re *= scale_;
    out[j].im *= scale_;
  }
}

Backward::~Backward() { release(plan_); }

void Backward::run(cplx* in, double* out) {
  if (n_ < 1) return;
  auto* fin = reinterpret_cast<fftw_complex*>(in);
  const int n = int(n_);
  const unsigned keep = input_ == Input::kept ? FFTW_PRESERVE_INPUT : FFTW_DESTROY_INPUT;
  fftw_plan plan = pick(plan_, n_, reinterpret_cast<double*>(fin), out, [&](unsigned flags) {
    return fftw_plan_dft_c2r_1d(n, fin, out, flags | keep);
  });
  fftw_execute_dft_c2r(plan, fin, out);
  for (int64_t k = 0; k < n_; ++k) out[k] *= scale_;
}

}  // namespace sorvel::dft
