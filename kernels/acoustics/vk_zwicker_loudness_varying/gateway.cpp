// vk_zwicker_loudness_varying gateway: sizes and data addresses from the
// host, checked, then the chosen build's routine.  The state and the
// weighted loudness are written in place; no output slot is touched.
#include "compute.hpp"
#include "sorvel/acoustics/loudness_tables.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"
#include "sorvel/work_array.hpp"

SORVEL_EXPORT void MEXFUNCTION(const int*, mxArray**, const int* nrhs, const mxArray** prhs) {
  namespace host = sorvel::host;
  namespace vl = sorvel::varying_loudness;
  const host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const char* k = in.kernel();
  in.require_count(4, SORVEL_KERNEL_NAME);

  // M frames (rows of the levels), N channels (columns of the output).
  const int64_t M = in.rows(1), N = in.cols(4);
  const double* levels = in.real_in(
      1, "thirdOctaveLevels", host::elements(k, {M, sorvel::loudness::kThirdOctaveBands, N}));
  const bool diffuse = sorvel::loudness::diffuse_field(in.scalar(2, "diffuseField"));
  double* state = in.real_out(3, "loudnessState", host::elements(k, {vl::kStateRows, N}));
  float* weighted = in.data<float>(4, "weightedLoudness", host::elements(k, {M / 4, N}));
  // An empty block has no last frame to continue from: nothing changes.
  if (M < 1 || N < 1) return;

  sorvel::WorkArray<double> work(vl::work_elements(M));
  sorvel::entry::vk_zwicker_loudness_varying.chosen()(levels, state, weighted, diffuse ? 0xFF : 0,
                                                      M, N, vl::kChunk, work.data());
}
