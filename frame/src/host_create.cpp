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

// This is the size of one real component; a complex element takes two. Unlisted classes count as
// one byte.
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

// The bytes of data of a rows x cols array of class cls (both parts of a
// complex one).
ByteCount data_bytes(int64_t rows, int64_t cols, mxClassID cls, bool complex) {
  return bytes_of(
      {uint64_t(extent(rows)), uint64_t(extent(cols)), element_size(cls), complex ? 2u : 1u});
}

// Asks the system to back the large, still untouched data of a new array
// with huge pages: one page fault per 2 MiB instead of per 4 KiB when the
// caller first writes it.  Only whole huge pages inside the data are named.
void prefer_huge_pages(void* data, size_t bytes) {
  constexpr uintptr_t huge = uintptr_t(1) << 21;
  // Arrays below 8 MiB are left alone.
  if (!data || bytes < 4 * huge) return;
  // The start rounds up and the end down: 8 MiB at 0x300000 give 0x400000 to 0xA00000, three whole
  // pages. The request is only advice, so its result is ignored.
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
  // The match is exact, case included; an unknown name does not throw, so callers must test for
  // this value.
  return mxUNKNOWN_CLASS;
}

mxArray* new_real(int64_t rows, int64_t cols, mxClassID cls) {
  return created(data_bytes(rows, cols, cls, false),
                 [&] { return mxCreateNumericMatrix(extent(rows), extent(cols), cls, mxREAL); });
}

namespace {

mxArray* complex_array(int64_t rows, int64_t cols, mxClassID cls, bool zero) {
  const ByteCount bytes = data_bytes(rows, cols, cls, true);
#if MX_HAS_INTERLEAVED_COMPLEX
  const mwSize m = extent(rows), n = extent(cols);
  const size_t size = checked_bytes(bytes, kOutputArray);
  mxArray* a = created(0, [&] { return mxCreateNumericMatrix(0, 0, cls, mxCOMPLEX); });
  if (size > 0) {
    void* d = created(bytes, [&] {
      return zero ? mxCalloc(size / element_size(cls), element_size(cls)) : mxMalloc(size);
    });
    if (!zero) prefer_huge_pages(d, size);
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
  return created(bytes,
                 [&] { return mxCreateNumericMatrix(extent(rows), extent(cols), cls, mxCOMPLEX); });
#endif
}

}  // namespace

mxArray* new_complex(int64_t rows, int64_t cols, mxClassID cls) {
  return complex_array(rows, cols, cls, true);
}

mxArray* new_real_uninit(int64_t rows, int64_t cols, mxClassID cls) {
  const ByteCount bytes = data_bytes(rows, cols, cls, false);
  mxArray* a = created(bytes, [&] {
    return mxCreateUninitNumericMatrix(extent(rows), extent(cols), cls, mxREAL);
  });
  prefer_huge_pages(real_data(a), size_t(bytes));
  return a;
}

mxArray* new_complex_uninit(int64_t rows, int64_t cols, mxClassID cls) {
  return complex_array(rows, cols, cls, false);
}

mxArray* new_scalar(double v) {
  return created(sizeof(double), [&] { return mxCreateDoubleScalar(v); });
}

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
