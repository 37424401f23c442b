#pragma once
// Host access for gateways: sizes, data addresses and argument checks.
//
// Compiled into each plug-in with that plug-in's interface generation, so it
// must only be included by gateway sources (never by routines).  Every check
// raises a HostError before the kernel writes anything; the entry shim turns
// it into a host error with the kernel's identifier.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "mex.h"
#include "sorvel/types.hpp"

namespace sorvel::host {

// An error for the host: identifier "<kernel>:<tag>" and a message.
class HostError : public std::runtime_error {
 public:
  HostError(std::string id, const std::string& message)
      : std::runtime_error(message), id_(std::move(id)) {}
  const std::string& id() const { return id_; }

 private:
  std::string id_;
};

[[noreturn]] void raise(const char* kernel, const char* tag, const std::string& message);

// Product of extents as an element count; raises size_error on overflow.
int64_t elements(const char* kernel, std::initializer_list<int64_t> extents);

// The inputs of one call, counted from 1 as the host counts them.
class Inputs {
 public:
  Inputs(const char* kernel, int nrhs, const mxArray* const* prhs)
      : kernel_(kernel), nrhs_(nrhs), prhs_(prhs) {}

  int count() const { return nrhs_; }
  const char* kernel() const { return kernel_; }

  // Raises missing_input unless inputs 1 ... n are all present.
  void require_count(int n, const char* what) const;

  int64_t rows(int k) const { return int64_t(mxGetM(at(k))); }
  int64_t cols(int k) const { return int64_t(mxGetN(at(k))); }
  int64_t numel(int k) const { return int64_t(mxGetNumberOfElements(at(k))); }

  // Data addresses, after checking class, complexity and that the array holds
  // at least `need` elements.  Every accessor below checks the class before
  // it asks the host for data; the host ends the whole process when asked for
  // the data of a value that holds none (a function handle, an object).
  const double* real_in(int k, const char* role, int64_t need) const;
  double* real_out(int k, const char* role, int64_t need) const;
#if MX_HAS_INTERLEAVED_COMPLEX
  cplx* complex_out(int k, const char* role, int64_t need) const;
  const int32_t* uint32_in(int k, const char* role, int64_t need) const;
  const uint8_t* uint8_in(int k, const char* role, int64_t need) const;
#endif
  // The value of a real numeric or logical scalar (its first element) as a
  // double: a logical one gives 0 or 1.
  double scalar(int k, const char* role) const;
  // The first element of a full numeric or logical array as a double (the
  // real part of a complex one), whatever its class and size, as long as it
  // has one (type_error).
  double first(int k, const char* role) const;

  // Class tests of input k.
  mxClassID class_of(int k) const { return mxGetClassID(at(k)); }
  bool is_single(int k) const { return mxIsSingle(at(k)); }
  bool is_complex(int k) const { return mxIsComplex(at(k)); }
  // Input k itself, for host calls this class has no form of (class tests
  // and extents; never its data).
  const mxArray* array(int k) const { return at(k); }

  // The data address of input k after checking that it is a full real array
  // of class `cls` holding at least `need` elements (type_error, size_error).
  void* numeric(int k, const char* role, mxClassID cls, int64_t need) const;
  // The same with the class given by the element type: double, float,
  // int8_t, int32_t, int64_t, uint8_t or uint32_t.
  template <class T>
  T* data(int k, const char* role, int64_t need) const {
    return static_cast<T*>(numeric(k, role, class_for<T>(), need));
  }
#if !MX_HAS_INTERLEAVED_COMPLEX
  // The real data of input k after checking that it is a full array of class
  // `cls`, real or complex, holding at least `need` elements.
  const void* real_parts(int k, const char* role, mxClassID cls, int64_t need) const;
#endif

  // Cell array input k: raises type_error unless it is a cell array and
  // size_error unless it holds at least `need` elements.
  void cells(int k, const char* role, int64_t need) const;
  // The data address of the array held in element j (counted from 1, in
  // storage order) of cell input k, after checking that the element is set
  // and is a full real array of class `cls` with at least `need` elements
  // (type_error, size_error).  Writes through it change the caller's cell.
  void* cell_numeric(int k, const char* role, int64_t j, mxClassID cls, int64_t need) const;

  // The characters of char array input k (type_error for any other class).
  std::string text(int k, const char* role) const;

  // Raises line_count unless input kl's L rows are at most input km's M rows.
  void lines_within(int kl, const char* lrole, int64_t L, int km, const char* mrole,
                    int64_t M) const;

  // Raises size_error unless input k's rows and columns fit a signed 32-bit
  // count (transform lengths, 32-bit channel loops).
  void fits_int32(int k, const char* role, int64_t rows, int64_t cols) const;

  // Raises channel_range unless 1 <= value <= n.
  void channel(int32_t value, int64_t n, const char* what) const;

  [[noreturn]] void fail(const char* tag, const std::string& message) const {
    raise(kernel_, tag, message);
  }

 private:
  template <class T>
  static constexpr mxClassID class_for() {
    if constexpr (std::is_same_v<T, double>) return mxDOUBLE_CLASS;
    else if constexpr (std::is_same_v<T, float>) return mxSINGLE_CLASS;
    else if constexpr (std::is_same_v<T, int8_t>) return mxINT8_CLASS;
    else if constexpr (std::is_same_v<T, int32_t>) return mxINT32_CLASS;
    else if constexpr (std::is_same_v<T, int64_t>) return mxINT64_CLASS;
    else if constexpr (std::is_same_v<T, uint8_t>) return mxUINT8_CLASS;
    else if constexpr (std::is_same_v<T, uint32_t>) return mxUINT32_CLASS;
    else static_assert(sizeof(T) == 0, "no host class for this element type");
  }
  const mxArray* at(int k) const { return prhs_[k - 1]; }
  void check_real_double(int k, const char* role) const;
  void check_size(int k, const char* role, int64_t need, const char* what) const;
  std::string label(int k, const char* role) const;

  const char* kernel_;
  int nrhs_;
  const mxArray* const* prhs_;
};

// Before a call's transforms of M points: when this layer would give them
// threads and FFTW's planner still reads one thread, as it does until the
// host's own FFT planner is first used, the host is asked for its FFT thread
// count (fftw ("threads")).  That brings its planner up as its own first fft
// would, set to the host's count, which the transforms then take (capped by
// the DFT layer); FFTW starts its worker threads at the first transform that
// runs on several.  Asked once per plug-in, from the calling thread; a count
// the user has set stays in force, and a host that cannot answer leaves the
// transforms on one thread.
void use_host_fft_threads(int64_t M);

// The first n characters of char array a without their trailing blanks, for
// the kernels that answer with a status rather than raise: false when the
// host did not copy them whole or there is no memory for the copy.
bool trimmed_chars(const mxArray* a, size_t n, std::string& out);

}  // namespace sorvel::host
