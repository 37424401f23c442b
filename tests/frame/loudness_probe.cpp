// The shared loudness steps, compiled once per build for the tests.
#include "loudness_probe.hpp"

#include "sorvel/acoustics/loudness.hpp"

namespace sorvel::SORVEL_NS {

namespace {
// Forwards each probe to the loudness code of the build being compiled, inside that build's own
// namespace. The three math probes share one helper, which hands the column routines a column of
// length 1 that they overwrite in place.
double one(double x, double p, int fn) {
  double v = x;
  switch (fn) {
    case 0: loudness::detail::exp10_column(&v, 1); break;
    case 1: loudness::detail::log10_column(&v, 1); break;
    default: loudness::detail::pow_column(&v, 1, p); break;
  }
  return v;
}
}  // namespace

// The exponent is passed as 0 here because only the pow case reads it.
double probe_exp10(double x) { return one(x, 0, 0); }
double probe_log10(double x) { return one(x, 0, 1); }
double probe_pow(double x, double p) { return one(x, p, 2); }

void probe_band_levels(const double* x, double* y, int64_t n) { loudness::band_levels(x, y, n); }

int probe_core_work_columns() { return loudness::kCoreWorkColumns; }

void probe_core_loudness(const double* L, int64_t ldl, int64_t n, bool diffuse, double* core,
                         int64_t ld, double* work) {
  loudness::core_loudness(L, ldl, n, diffuse, core, ld, work);
}

double probe_specific_loudness(const double* core, int64_t stride, double* pattern) {
  return loudness::specific_loudness(core, stride, pattern);
}

}  // namespace sorvel::SORVEL_NS
