#include "sorvel/host_struct.hpp"

#include <cstring>
#include <new>

namespace sorvel::host {
namespace {

mxArray* checked(mxArray* a) {
  if (!a) throw std::bad_alloc();
  return a;
}

}  // namespace

mxArray* new_struct(const char* const* names, int count) {
  // The host's declaration takes non-const name pointers; it only reads them.
  return checked(mxCreateStructMatrix(1, 1, count, const_cast<const char**>(names)));
}

void set_field(mxArray* s, int k, mxArray* a) { mxSetFieldByNumber(s, 0, k - 1, a); }

mxArray* new_cell(int64_t rows, int64_t cols) {
  return checked(mxCreateCellMatrix(mwSize(rows > 0 ? rows : 0), mwSize(cols > 0 ? cols : 0)));
}

void set_cell(mxArray* c, int64_t k, mxArray* a) { mxSetCell(c, mwIndex(k - 1), a); }

mxArray* new_text(const char* bytes, size_t n) {
  const mwSize dims[2] = {1, mwSize(n)};
  mxArray* a = checked(mxCreateCharArray(2, dims));
  // The host's characters are single bytes.
  static_assert(sizeof(mxChar) == 1, "the host's characters are bytes");
  if (n > 0) std::memcpy(mxGetChars(a), bytes, n);
  return a;
}

}  // namespace sorvel::host
