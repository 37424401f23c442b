// A test plug-in over the frame's host creators, built once per interface
// generation.  host_probe(kind, rows, cols, class) creates the array (kind
// "real", "complex", "real_uninit" or "complex_uninit"), fills
// every element with its position (real part k, imaginary part -k) so that a
// short allocation shows as heap damage, and returns it.  With more outputs
// requested, every further slot gets a scalar holding its slot number.
// host_probe("check", x, class, need) checks x as the gateways' input
// accessor does and returns its first element; host_probe("text", s) returns
// the characters of s as read by the accessor.  host_probe("data", v) asks
// for the data address of v without any check of its class.
// host_probe("work", n) takes work memory of n doubles and returns whether
// it has any; host_probe("cell", rows, cols) returns a new cell array.
#include <string>

#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"
#include "sorvel/host_create.hpp"
#include "sorvel/host_struct.hpp"
#include "sorvel/work_array.hpp"

namespace {

template <class T>
void fill(mxArray* a, bool complex) {
  const size_t n = mxGetNumberOfElements(a);
#if MX_HAS_INTERLEAVED_COMPLEX
  T* d = static_cast<T*>(complex ? sorvel::host::complex_data(a) : sorvel::host::real_data(a));
  for (size_t k = 0; k < n; ++k) {
    if (complex) {
      d[2 * k] = T(k);
      d[2 * k + 1] = -T(k);
    } else {
      d[k] = T(k);
    }
  }
#else
  T* re = static_cast<T*>(sorvel::host::real_data(a));
  for (size_t k = 0; k < n; ++k) re[k] = T(k);
  if (complex) {
    T* im = static_cast<T*>(sorvel::host::imag_data(a));
    for (size_t k = 0; k < n; ++k) im[k] = -T(k);
  }
#endif
}

std::string text(const mxArray* a) {
  char buf[64] = {};
  mxGetString(a, buf, sizeof buf);
  return buf;
}

}  // namespace

SORVEL_EXPORT void MEXFUNCTION(const int* nlhs, mxArray** plhs, const int* nrhs,
                               const mxArray** prhs) {
  const sorvel::host::Outputs out(*nlhs, plhs);
  if (*nrhs < 1) sorvel::host::raise(SORVEL_KERNEL_NAME, "usage", "host_probe(kind, ...)");
  const std::string kind = text(prhs[0]);
  mxArray* a = nullptr;
  const sorvel::host::Inputs in(SORVEL_KERNEL_NAME, *nrhs, prhs);
  if (kind == "check") {
    const mxClassID cls = sorvel::host::class_id(in.text(3, "class").c_str());
    const void* d = in.numeric(2, "x", cls, int64_t(in.scalar(4, "need")));
    double first = 0;
    if (mxGetNumberOfElements(prhs[1]) > 0) {
      if (cls == mxINT32_CLASS) first = *static_cast<const int32_t*>(d);
      else if (cls == mxDOUBLE_CLASS) first = *static_cast<const double*>(d);
    }
    a = sorvel::host::new_scalar(first);
  } else if (kind == "text") {
    const std::string t = in.text(2, "s");
    a = sorvel::host::new_scalar(double(t.size()));
    if (t != std::string(mxArrayToString(prhs[1]))) a = sorvel::host::new_scalar(-1);
  } else if (kind == "data") {
    // Straight to the frame's data address, past every accessor's check.
    a = sorvel::host::new_scalar(sorvel::host::real_data(prhs[1]) != nullptr);
  } else if (kind == "scalar") {
    a = sorvel::host::new_scalar(mxGetScalar(prhs[1]));
  } else if (kind == "work") {
    const sorvel::WorkArray<double> work(int64_t(mxGetScalar(prhs[1])));
    a = sorvel::host::new_scalar(work.data() != nullptr);
  } else if (kind == "cell") {
    a = sorvel::host::new_cell(int64_t(mxGetScalar(prhs[1])), int64_t(mxGetScalar(prhs[2])));
  } else {
    const int64_t rows = int64_t(mxGetScalar(prhs[1])), cols = int64_t(mxGetScalar(prhs[2]));
    const mxClassID cls = sorvel::host::class_id(text(prhs[3]).c_str());
    const bool complex = kind == "complex" || kind == "complex_uninit";
    if (kind == "real_uninit")
      a = sorvel::host::new_real_uninit(rows, cols, cls);
    else if (kind == "complex_uninit")
      a = sorvel::host::new_complex_uninit(rows, cols, cls);
    else
      a = complex ? sorvel::host::new_complex(rows, cols, cls) : sorvel::host::new_real(rows, cols, cls);
    switch (cls) {
      case mxDOUBLE_CLASS: fill<double>(a, complex); break;
      case mxSINGLE_CLASS: fill<float>(a, complex); break;
      case mxINT32_CLASS: fill<int32_t>(a, complex); break;
      case mxINT8_CLASS: fill<int8_t>(a, complex); break;
      default: break;
    }
  }
  out.set(1, a);
  for (int k = 2; k <= out.requested(); ++k) out.set(k, sorvel::host::new_scalar(k));
}
