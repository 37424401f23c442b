// vk_zwicker_loudness_stationary gateway: the band mean squares and the field
// type from the host, checked, then the chosen build's routine.  Output 1
// (total loudness, 1 x N) is always created; output 2 (specific loudness,
// 240 x N) only when the caller asks for two outputs.
#include "compute.hpp"
#include "sorvel/acoustics/loudness_tables.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"
#include "sorvel/host_create.hpp"
#include "sorvel/work_array.hpp"

SORVEL_EXPORT void MEXFUNCTION(const int* nlhs, mxArray** plhs, const int* nrhs,
                               const mxArray** prhs) {
  namespace host = sorvel::host;
  using sorvel::loudness::kSteps;
  using sorvel::loudness::kThirdOctaveBands;
  const host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const char* k = in.kernel();
  in.require_count(2, SORVEL_KERNEL_NAME);

  const int64_t N = in.cols(1);
  const double* meanSquares =
      in.real_in(1, "thirdOctaveMeanSquares", host::elements(k, {kThirdOctaveBands, N}));
  const bool diffuse = sorvel::loudness::diffuse_field(in.scalar(2, "diffuseField"));

  sorvel::WorkArray<double> work(sorvel::stationary_loudness::work_elements(N));
  const host::Outputs out(*nlhs, plhs);
  double* total = host::doubles(out.set(1, host::new_real(1, N)));
  double* specific = nullptr;
  if (out.requested() >= 2) specific = host::doubles(out.set(2, host::new_real(kSteps, N)));

  sorvel::entry::vk_zwicker_loudness_stationary.chosen()(meanSquares, diffuse ? 0xFF : 0, N, total,
                                                         specific, work.data());
}
