#include "sorvel/host_create.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "sorvel/host.hpp"

namespace sorvel::host {
namespace {

size_t element_size(mxClassID cls) {
  switch (cls) {
    case mxDOUBLE_CLASS:
    case mxINT64_CLASS:
    case mxUINT64_CLASS:
      return 8;
    case mxSINGLE_CLASS:
    case mxINT32_CLASS:
    case mxUINT32_CLASS:
      return 4;
    case mxINT16_CLASS:
    case mxUINT16_CLASS:
      return 2;
    default:
      return 1;
  }
}

mwSize extent(int64_t n) { return n > 0 ? mwSize(n) : 0; }

mxArray* checked(mxArray* a) {
  if (!a) throw std::bad_alloc();
  return a;
}

// Asks the system to back the large, still untouched data of a new array
// with huge pages: one page fault per 2 MiB instead of per 4 KiB when the
// caller first writes it.  Only whole huge pages inside the data are named.
void prefer_huge_pages(void* data, size_t bytes) {
  constexpr uintptr_t huge = uintptr_t(1) << 21;
  if (!data || bytes < 4 * huge) return;
  const uintptr_t begin = (uintptr_t(data) + huge - 1) & ~(huge - 1);
  const uintptr_t end = (uintptr_t(data) + bytes) & ~(huge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

mxClassID class_id(const char* name) {
  static const struct {
    const char* name;
    mxClassID id;
  } names[] = {{"double", mxDOUBLE_CLASS}, {"single", mxSINGLE_CLASS}, {"int8", mxINT8_CLASS},
               {"int16", mxINT16_CLASS},   {"int32", mxINT32_CLASS},   {"int64", mxINT64_CLASS},
               {"uint8", mxUINT8_CLASS},   {"uint16", mxUINT16_CLASS}, {"uint32", mxUINT32_CLASS},
               {"uint64", mxUINT64_CLASS}, {"char", mxCHAR_CLASS},     {"logical", mxLOGICAL_CLASS}};
  for (const auto& n : names)
    if (std::strcmp(n.name, name) == 0) return n.id;
  return mxUNKNOWN_CLASS;
}

mxArray* new_real(int64_t rows, int64_t cols, mxClassID cls) {
  return checked(mxCreateNumericMatrix(extent(rows), extent(cols), cls, mxREAL));
}

namespace {

mxArray* complex_array(int64_t rows, int64_t cols, mxClassID cls, bool zero) {
#if MX_HAS_INTERLEAVED_COMPLEX
  const mwSize m = extent(rows), n = extent(cols);
  mxArray* a = checked(mxCreateNumericMatrix(0, 0, cls, mxCOMPLEX));
  const size_t count = size_t(m) * size_t(n);
  if (count > 0) {
    const size_t bytes = element_size(cls);
    void* d = zero ? mxCalloc(2 * count, bytes) : mxMalloc(2 * count * bytes);
    if (!d) throw std::bad_alloc();
    if (!zero) prefer_huge_pages(d, 2 * count * bytes);
    // The host's setters answer 0 even when they succeed: not tested.
    if (cls == mxSINGLE_CLASS)
      mxSetComplexSingles(a, static_cast<mxComplexSingle*>(d));
    else
      mxSetComplexDoubles(a, static_cast<mxComplexDouble*>(d));
  }
  mxSetM(a, m);
  mxSetN(a, n);
  return a;
#else
  (void)zero;
  return checked(mxCreateNumericMatrix(extent(rows), extent(cols), cls, mxCOMPLEX));
#endif
}

}  // namespace

mxArray* new_complex(int64_t rows, int64_t cols, mxClassID cls) {
  return complex_array(rows, cols, cls, true);
}

mxArray* new_real_uninit(int64_t rows, int64_t cols, mxClassID cls) {
  mxArray* a = checked(mxCreateUninitNumericMatrix(extent(rows), extent(cols), cls, mxREAL));
  prefer_huge_pages(real_data(a), size_t(extent(rows)) * size_t(extent(cols)) * element_size(cls));
  return a;
}

mxArray* new_complex_uninit(int64_t rows, int64_t cols, mxClassID cls) {
  return complex_array(rows, cols, cls, false);
}

mxArray* new_scalar(double v) { return checked(mxCreateDoubleScalar(v)); }

bool holds_data(const mxArray* a) { return mxIsNumeric(a) || mxIsLogical(a) || mxIsChar(a); }

namespace {

// Every data address the frame hands out comes through here: the host ends
// the whole process when asked for the data of a value that holds none.
const mxArray* with_data(const mxArray* a) {
  if (!holds_data(a)) throw std::logic_error("the data of a value of class " + std::string(mxGetClassName(a)) + " were asked for");
  return a;
}

}  // namespace

void* real_data(const mxArray* a) { return mxGetData(with_data(a)); }

#if MX_HAS_INTERLEAVED_COMPLEX
void* complex_data(const mxArray* a) { return mxGetData(with_data(a)); }
#else
void* imag_data(const mxArray* a) { return mxGetImagData(with_data(a)); }
#endif

}  // namespace sorvel::host
