// vk_levelrecorder_filter gateway: sizes and data addresses from the host,
// checked, the statistics created when an output is asked for, then the
// chosen build's routine.  Mean squares and states go into the caller's
// arrays.
#include "compute.hpp"
#include "sorvel/acoustic_io.hpp"
#include "sorvel/dispatch.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"
#include "sorvel/host_create.hpp"

SORVEL_EXPORT void MEXFUNCTION(const int* nlhs, mxArray** plhs, const int* nrhs,
                               const mxArray** prhs) {
  using sorvel::host::elements;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const sorvel::host::Outputs out(*nlhs, plhs);
  const char* k = in.kernel();
  in.require_count(8, k);

  const int64_t M = in.rows(1), N = in.cols(1), MN = elements(k, {M, N});
  const double* x = in.real_in(1, "x", MN);
  double* levelMeanSquares = in.real_out(2, "levelMeanSquares", MN);
  const sorvel::host::CascadeIO f(in, 3, N);
  sorvel::host::LevelIO io(in, out, 6, N);

  sorvel::entry::vk_levelrecorder_filter.chosen()(x, levelMeanSquares, M, N, f.coef, f.nsec,
                                                  f.gains, f.K, f.states, io.p, io.q, io.levelState,
                                                  io.levelStatistics, io.work.data());
}
