// vk_setenv gateway: the name, the value and the scope from the host, then
// the registry write or delete.  Every outcome is a status number in output
// slot 1; no call raises a host error.
#include <string>

#include "environment_value.hpp"
#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"
#include "sorvel/host_create.hpp"

namespace {

using sorvel::host::trimmed_chars;

double set_environment(int nrhs, const mxArray** prhs) {
  if (nrhs < 2) return -4;
  // A double whose first element exceeds one half selects the machine's
  // values; anything else (logical true, integers, NaN) the user's.
  bool system_scope = false;
  if (nrhs >= 3 && !mxIsEmpty(prhs[2]) && mxIsDouble(prhs[2]))
    system_scope = 0.5 < mxGetScalar(prhs[2]);

  if (!(mxIsChar(prhs[0]) & 1)) return -5;
  const size_t name_chars = mxGetNumberOfElements(prhs[0]);
  if (name_chars == 0) return -6;
  if (!(mxIsChar(prhs[1]) & 1)) return -5;

  std::string name, value;
  if (!trimmed_chars(prhs[0], name_chars, name)) return -2;
  // Deleting rests on the element count alone: blanks only store the empty text.
  const size_t value_chars = mxGetNumberOfElements(prhs[1]);
  if (value_chars > 0 && !trimmed_chars(prhs[1], value_chars, value)) return -2;
  return sorvel::sse2::write_environment(name.c_str(), value.data(), value.size(),
                                         value_chars == 0, system_scope);
}

}  // namespace

SORVEL_EXPORT void MEXFUNCTION(const int* nlhs, mxArray** plhs, const int* nrhs,
                               const mxArray** prhs) {
  const double status = set_environment(*nrhs, prhs);
  // Slot 1 always exists, whatever the number of outputs requested.
  sorvel::host::Outputs(*nlhs, plhs).set(1, sorvel::host::new_scalar(status));
}
