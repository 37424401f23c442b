#include "sorvel/host.hpp"

#include "sorvel/dft.hpp"
#include "sorvel/host_create.hpp"

#include <climits>
#include <cstdio>
#include <new>

namespace sorvel::host {
namespace {

const char* class_name(mxClassID cls) {
  switch (cls) {
    case mxDOUBLE_CLASS: return "double";
    case mxSINGLE_CLASS: return "single";
    case mxINT8_CLASS: return "int8";
    case mxINT32_CLASS: return "int32";
    case mxINT64_CLASS: return "int64";
    case mxUINT8_CLASS: return "uint8";
    case mxUINT32_CLASS: return "uint32";
    default: return "numeric";
  }
}

}  // namespace

void raise(const char* kernel, const char* tag, const std::string& message) {
  throw HostError(std::string(kernel) + ":" + tag, message);
}

int64_t elements(const char* kernel, std::initializer_list<int64_t> extents) {
  int64_t n = 1;
  for (int64_t e : extents) {
    // One extent below 1 makes the array empty: {4, 0, 7} gives 0. Extents are taken in order, so
    // {2^40, 2^40, 0} raises the overflow error before the 0 is reached.
    if (e <= 0) return 0;
    if (__builtin_mul_overflow(n, e, &n))
      raise(kernel, "size_error", "array extents overflow a 64-bit element count");
  }
  return n;
}

std::string Inputs::label(int k, const char* role) const {
  return "input " + std::to_string(k) + " (" + role + ")";
}

void Inputs::require_count(int n, const char* what) const {
  if (nrhs_ < n)
    fail("missing_input", std::string(what) + " needs at least " + std::to_string(n) +
                              " inputs, got " + std::to_string(nrhs_));
}

void Inputs::check_size(int k, const char* role, int64_t need, const char* what) const {
  const int64_t have = numel(k);
  // This is a lower bound only: longer arrays pass, and the shape is not looked at.
  if (have < need)
    fail("size_error", label(k, role) + " must hold at least " + std::to_string(need) + " " +
                           what + " elements; it holds " + std::to_string(have));
}

void Inputs::check_real_double(int k, const char* role) const {
  const mxArray* a = at(k);
  // mxIsDouble also holds for complex and sparse arrays, whose data is not one plain real value
  // per element, so both are excluded separately.
  if (!mxIsDouble(a) || mxIsComplex(a) || mxIsSparse(a))
    fail("type_error", label(k, role) + " must be a full real double array");
}

const double* Inputs::real_in(int k, const char* role, int64_t need) const {
  return real_out(k, role, need);
}

double* Inputs::real_out(int k, const char* role, int64_t need) const {
  check_real_double(k, role);
  check_size(k, role, need, "real double");
  return static_cast<double*>(real_data(at(k)));
}

#if MX_HAS_INTERLEAVED_COMPLEX
cplx* Inputs::complex_out(int k, const char* role, int64_t need) const {
  const mxArray* a = at(k);
  if (!mxIsDouble(a) || !mxIsComplex(a) || mxIsSparse(a))
    fail("type_error", label(k, role) +
                           " must be a full complex double array (create it with complex(zeros(...)))");
  check_size(k, role, need, "complex double");
  return static_cast<cplx*>(complex_data(a));
}

const int32_t* Inputs::uint32_in(int k, const char* role, int64_t need) const {
  if (!mxIsUint32(at(k))) fail("type_error", label(k, role) + " must be a uint32 array");
  check_size(k, role, need, "uint32");
  return static_cast<const int32_t*>(real_data(at(k)));
}

const uint8_t* Inputs::uint8_in(int k, const char* role, int64_t need) const {
  if (!mxIsUint8(at(k))) fail("type_error", label(k, role) + " must be a uint8 array");
  check_size(k, role, need, "uint8");
  return static_cast<const uint8_t*>(real_data(at(k)));
}
#endif

double Inputs::scalar(int k, const char* role) const {
  const mxArray* a = at(k);
  if (!(mxIsNumeric(a) || mxIsLogical(a)) || mxIsComplex(a) || mxIsSparse(a) || numel(k) < 1)
    fail("type_error", label(k, role) + " must be a real numeric or logical scalar");
  return mxGetScalar(a);
}

// Unlike scalar, this accepts complex arrays and returns the real part of their first element.
double Inputs::first(int k, const char* role) const {
  const mxArray* a = at(k);
  if (!(mxIsNumeric(a) || mxIsLogical(a)) || mxIsSparse(a) || numel(k) < 1)
    fail("type_error", label(k, role) + " must be a numeric array with at least one element");
  return mxGetScalar(a);
}

void Inputs::cells(int k, const char* role, int64_t need) const {
  if (!mxIsCell(at(k))) fail("type_error", label(k, role) + " must be a cell array");
  const int64_t have = numel(k);
  if (have < need)
    fail("size_error", label(k, role) + " must hold at least " + std::to_string(need) +
                           " cells; it holds " + std::to_string(have));
}

void* Inputs::cell_numeric(int k, const char* role, int64_t j, mxClassID cls,
                           int64_t need) const {
  const std::string what = label(k, role) + " cell " + std::to_string(j);
  if (!mxIsCell(at(k))) fail("type_error", label(k, role) + " must be a cell array");
  const mxArray* a = mxGetCell(at(k), mwIndex(j - 1));
  if (!a) fail("type_error", what + " holds no array");
  if (mxGetClassID(a) != cls || mxIsComplex(a) || mxIsSparse(a))
    fail("type_error", what + " must hold a full real " + class_name(cls) + " array");
  const int64_t have = int64_t(mxGetNumberOfElements(a));
  if (have < need)
    fail("size_error", what + " must hold at least " + std::to_string(need) + " " +
                           class_name(cls) + " elements; it holds " + std::to_string(have));
  return real_data(a);
}

void* Inputs::numeric(int k, const char* role, mxClassID cls, int64_t need) const {
  const mxArray* a = at(k);
  if (mxGetClassID(a) != cls || mxIsComplex(a) || mxIsSparse(a))
    fail("type_error", label(k, role) + " must be a full real " + class_name(cls) + " array");
  check_size(k, role, need, class_name(cls));
  return real_data(a);
}

#if !MX_HAS_INTERLEAVED_COMPLEX
const void* Inputs::real_parts(int k, const char* role, mxClassID cls, int64_t need) const {
  const mxArray* a = at(k);
  if (mxGetClassID(a) != cls || mxIsSparse(a))
    fail("type_error", label(k, role) + " must be a full " + class_name(cls) + " array");
  check_size(k, role, need, class_name(cls));
  return real_data(a);
}
#endif

std::string Inputs::text(int k, const char* role) const {
  const mxArray* a = at(k);
  if (!mxIsChar(a)) fail("type_error", label(k, role) + " must be a char array");
  const size_t n = mxGetNumberOfElements(a);
  // mxGetString also writes a terminating zero, so it needs n + 1 bytes; the resize drops that
  // byte again. An empty array gives an empty string.
  std::string s(n + 1, '\0');
  mxGetString(a, s.data(), n + 1);
  s.resize(n);
  return s;
}

void Inputs::lines_within(int kl, const char* lrole, int64_t L, int km, const char* mrole,
                          int64_t M) const {
  if (L > M)
    fail("line_count", label(kl, lrole) + " has " + std::to_string(L) +
                           " rows; it may have at most as many as " + label(km, mrole) + ", " +
                           std::to_string(M));
}

void Inputs::fits_int32(int k, const char* role, int64_t rows, int64_t cols) const {
  // Each extent is tested alone, not their product: 65536 by 65536 passes although it holds 2^32
  // elements.
  if (rows > INT32_MAX || cols > INT32_MAX)
    fail("size_error", label(k, role) + " may have at most 2^31-1 rows and columns");
}

void Inputs::channel(int32_t value, int64_t n, const char* what) const {
  // Numbers start at 1: with n = 64, both 1 and 64 pass, 0 and 65 fail. With n below 1 every value
  // fails.
  if (value < 1 || value > n)
    fail("channel_range", std::string(what) + " is " + std::to_string(value) +
                              "; it must be a channel number from 1 to " + std::to_string(n));
}

bool trimmed_chars(const mxArray* a, size_t n, std::string& out) {
  try {
    out.assign(n + 1, '\0');
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (mxGetString(a, out.data(), mwSize(n + 1)) != 0) return false;
  while (n > 0 && out[n - 1] == ' ') --n;
  out.resize(n);
  return true;
}

void use_host_fft_threads(int64_t M) {
  static bool asked = false;
  if (asked || dft::threads_for_length(M) <= 1 || !dft::planner_on_one_thread()) return;
  asked = true;
  mxArray* query = mxCreateString("threads");
  mxArray* count = nullptr;
  // An error of the host's comes back as a value, not raised through here.
  if (mxArray* error = mexCallMATLABWithTrap(1, &count, 1, &query, "fftw")) mxDestroyArray(error);
  if (count) mxDestroyArray(count);
  mxDestroyArray(query);
}

}  // namespace sorvel::host
