// vk_replaceS gateway: vk_replaceS(targetData, startRow, blockData) writes
// blockData (input 3, mB rows, at least nA columns) into rows k ... k+mB-1 of
// every column of targetData (input 1, mA x nA, single, int32 or uint32),
// k = startRow (input 2, int64, element 1).  Both arrays have one class; the
// elements are copied as 4-byte words.  No output is set.
#include "compute.hpp"
#include "sorvel/array/operands.hpp"
#include "sorvel/entry.hpp"

SORVEL_EXPORT void MEXFUNCTION(const int*, mxArray**, const int* nrhs, const mxArray** prhs) {
  namespace host = sorvel::host;
  using host::elements;
  const host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  const char* kernel = in.kernel();
  in.require_count(3, kernel);

  const int64_t mA = in.rows(1), nA = in.cols(1), mB = in.rows(3);
  const mxClassID cls = in.class_of(1);
  if (cls != mxSINGLE_CLASS && cls != mxINT32_CLASS && cls != mxUINT32_CLASS)
    in.fail("type_error", "input 1 (targetData) must be a full real single, int32 or uint32 array");
  auto* target = static_cast<uint32_t*>(in.numeric(1, "targetData", cls, elements(kernel, {mA, nA})));
  const int64_t k = *in.data<int64_t>(2, "startRow", 1);
  const auto* block =
      static_cast<const uint32_t*>(in.numeric(3, "blockData", cls, elements(kernel, {mB, nA})));
  if (nA >= 1) host::array::rows_within(in, 1, "targetData", k, mB, mA);

  sorvel::entry::vk_replaceS.chosen()(target, mA, nA, k, block, mB);
}
