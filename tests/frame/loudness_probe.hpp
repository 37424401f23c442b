#pragma once
// Test entry points over the shared loudness steps and the vector math they
// use, one per build.
#include <cstdint>

#include "sorvel/dispatch.hpp"

// The build's vector forms, one value at a time.
SORVEL_DECLARE_BUILDS(double probe_exp10(double x))
SORVEL_DECLARE_BUILDS(double probe_log10(double x))
SORVEL_DECLARE_BUILDS(double probe_pow(double x, double p))
// Band levels of n mean squares.
SORVEL_DECLARE_BUILDS(void probe_band_levels(const double* x, double* y, int64_t n))
// Core loudness of n lanes (levels L[t * ldl + i], core[b * ld + i]); work
// holds probe_core_work_columns() columns of ld.
SORVEL_DECLARE_BUILDS(int probe_core_work_columns())
SORVEL_DECLARE_BUILDS(void probe_core_loudness(const double* L, int64_t ldl, int64_t n,
                                               bool diffuse, double* core, int64_t ld,
                                               double* work))
// Specific and total loudness of one spectrum.
SORVEL_DECLARE_BUILDS(double probe_specific_loudness(const double* core, int64_t stride,
                                                     double* pattern))
