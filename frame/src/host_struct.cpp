#include "sorvel/host_struct.hpp"

#include <cstring>

#include "sorvel/host_create.hpp"

namespace sorvel::host {

mxArray* new_struct(const char* const* names, int count) {
  // The host's declaration takes non-const name pointers; it only reads them.
  return created(bytes_of({uint64_t(count > 0 ? count : 0), sizeof(mxArray*)}), [&] {
    return mxCreateStructMatrix(1, 1, count, const_cast<const char**>(names));
  });
}

void set_field(mxArray* s, int k, mxArray* a) { mxSetFieldByNumber(s, 0, k - 1, a); }

mxArray* new_cell(int64_t rows, int64_t cols) {
  const mwSize m = mwSize(rows > 0 ? rows : 0), n = mwSize(cols > 0 ? cols : 0);
  return created(bytes_of({uint64_t(m), uint64_t(n), sizeof(mxArray*)}),
                 [&] { return mxCreateCellMatrix(m, n); });
}

void set_cell(mxArray* c, int64_t k, mxArray* a) { mxSetCell(c, mwIndex(k - 1), a); }

mxArray* new_text(const char* bytes, size_t n) {
  const mwSize dims[2] = {1, mwSize(n)};
  mxArray* a = created(bytes_of({n, sizeof(mxChar)}), [&] { return mxCreateCharArray(2, dims); });
  // The host's characters are single bytes.
  static_assert(sizeof(mxChar) == 1, "the host's characters are bytes");
  if (n > 0) std::memcpy(mxGetChars(a), bytes, n);
  return a;
}

}  // namespace sorvel::host
