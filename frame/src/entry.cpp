// Exports of every plug-in: the C entry, the interface-generation query and,
// for interleaved-complex plug-ins, the marker the host looks for.
#include <new>
#include <string>

#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"
#include "sorvel/memory.hpp"

SORVEL_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  std::string id, message;
  try {
    MEXFUNCTION(&nlhs, plhs, &nrhs, prhs);
    return;
  } catch (const sorvel::host::HostError& e) {
    id = e.id();
    message = e.what();
  } catch (const sorvel::OutOfMemory& e) {
    id = SORVEL_KERNEL_NAME ":out_of_memory";
    message = e.what();
  } catch (const std::bad_alloc&) {
    id = SORVEL_KERNEL_NAME ":out_of_memory";
    message = "not enough memory for the work arrays of this call";
  } catch (const std::exception& e) {
    id = SORVEL_KERNEL_NAME ":internal_error";
    message = e.what();
  } catch (...) {
    id = SORVEL_KERNEL_NAME ":internal_error";
    message = "unexpected failure";
  }
  // Raised outside every handler: the host unwinds through this frame.
  mexErrMsgIdAndTxt(id.c_str(), "%s", message.c_str());
}

#ifdef SORVEL_VERSION_RELEASE
#if SORVEL_VERSION_RETURNS
SORVEL_EXPORT int MEXFILEREQUIREDAPIVERSION(int* release, int* generation) {
  *release = SORVEL_VERSION_RELEASE;
  *generation = SORVEL_VERSION_GENERATION;
  return 800;
}
#else
SORVEL_EXPORT void MEXFILEREQUIREDAPIVERSION(int* release, int* generation) {
  *release = SORVEL_VERSION_RELEASE;
  *generation = SORVEL_VERSION_GENERATION;
}
#endif
#endif

#if SORVEL_GENERATION == 800
SORVEL_EXPORT const int __mx_has_interleaved_complex__ = 1;
#endif
