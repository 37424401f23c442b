// vk_buffer gateway: vk_buffer(bufferData, newSamples) keeps each column of
// bufferData (input 1, double, mA x nA) as a first-in-first-out buffer: its
// oldest mB samples drop out at the top and the mB rows of newSamples
// (input 2, double, mB <= mA rows, at least nA columns) are appended at the
// bottom.  No output is set.
#include <string>

#include "compute.hpp"
#include "sorvel/array/operands.hpp"
#include "sorvel/entry.hpp"

SORVEL_EXPORT void MEXFUNCTION(const int*, mxArray**, const int* nrhs, const mxArray** prhs) {
  namespace host = sorvel::host;
  using host::elements;
  const host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const char* kernel = in.kernel();
  in.require_count(2, kernel);

  const int64_t mA = in.rows(1), nA = in.cols(1), mB = in.rows(2);
  double* buffer = in.data<double>(1, "bufferData", elements(kernel, {mA, nA}));
  if (mB > mA)
    in.fail("size_error", "input 2 (newSamples) has " + std::to_string(mB) +
                              " rows; it may have at most as many as input 1 (bufferData), " +
                              std::to_string(mA));
  const double* fresh = in.data<double>(2, "newSamples", elements(kernel, {mB, nA}));

  sorvel::entry::vk_buffer.chosen()(buffer, mA, nA, fresh, mB);
}
