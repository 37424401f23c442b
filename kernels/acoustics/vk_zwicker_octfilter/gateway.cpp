// vk_zwicker_octfilter gateway: sizes and data addresses from the host,
// checked, then the chosen build's routine.  Levels and states go into the
// caller's arrays; the output slots stay untouched.
#include "compute.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"

SORVEL_EXPORT void MEXFUNCTION(const int*, mxArray**, const int* nrhs, const mxArray** prhs) {
  using namespace sorvel::octfilter;
  using sorvel::host::elements;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const char* k = in.kernel();
  in.require_count(7, k);

  const int64_t M = in.rows(1), N = in.cols(1), R = M / kRowSamples;
  const double* x = in.real_in(1, "x", elements(k, {M, N}));
  double* levels = in.real_out(2, "thirdOctaveLevels", elements(k, {R, kBands, N}));
  const double* bandCoefficients =
      in.real_in(3, "bandCoefficients", kBandSections * 6 * kBands);
  const double* bandGains = in.real_in(4, "bandGains", kBands);
  double* bandStates =
      in.real_out(5, "bandStates", elements(k, {kBandSections * 2, N, kBands}));
  const double* smoothingCoefficients =
      in.real_in(6, "smoothingCoefficients", kSmoothingSections * 6 * kBands);
  double* smoothingStates =
      in.real_out(7, "smoothingStates", elements(k, {kSmoothingSections * 2, N, kBands}));

  sorvel::entry::vk_zwicker_octfilter.chosen()(x, M, N, levels, bandCoefficients, bandGains,
                                               bandStates, smoothingCoefficients, smoothingStates);
}
