#pragma once
// Arrays a kernel creates for the host, and the output slots they go into.
//
// Compiled into each plug-in with its interface generation, like host.hpp:
// gateways only.  Every created array is zero-filled.  A created array
// belongs to the host once it sits in an output slot, a cell or a field; one
// left unplaced when a call is refused is freed by the host after the call.
//
// Complex arrays: under the interleaved interface the host's own creators
// allocate half the bytes a complex array needs, so complex arrays are made
// real-empty and handed zeroed interleaved data of the right size instead.
//
// An array the host cannot allocate throws OutOfMemory naming the bytes of
// its data, whatever the host does about it itself (raise its own error or
// answer null); sizes whose bytes the host's arithmetic would wrap are never
// asked for.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "mex.h"
#include "sorvel/memory.hpp"

namespace sorvel::host {

// make(), a host call that creates an array with `bytes` bytes of data (or
// allocates them): its answer; the host's own error, or a null answer,
// becomes OutOfMemory.
template <class Make>
auto created(ByteCount bytes, Make make) -> decltype(make()) {
  checked_bytes(bytes, kOutputArray);
  decltype(make()) a = nullptr;
  try {
    a = make();
  } catch (const std::exception&) {
  }
  if (!a) throw OutOfMemory(bytes, kOutputArray);
  return a;
}

// The class id of "double", "single", "int8", "int16", "int32", "int64",
// "uint8", "uint16", "uint32", "uint64", "char" or "logical"; mxUNKNOWN_CLASS
// for any other name.  The host has no mxClassIDFromClassName.
mxClassID class_id(const char* name);

// A new rows x columns real array of class `cls`, zero-filled.
mxArray* new_real(int64_t rows, int64_t cols, mxClassID cls = mxDOUBLE_CLASS);
// A new rows x columns complex array of class `cls` (double or single),
// zero-filled, safe under both interface generations.
mxArray* new_complex(int64_t rows, int64_t cols, mxClassID cls = mxDOUBLE_CLASS);
// The same without the zero fill, for arrays the caller writes in full
// before it hands them over (the fill costs a pass over large arrays); the
// data of a large one is backed by huge pages where the system has them.
mxArray* new_real_uninit(int64_t rows, int64_t cols, mxClassID cls = mxDOUBLE_CLASS);
mxArray* new_complex_uninit(int64_t rows, int64_t cols, mxClassID cls = mxDOUBLE_CLASS);
// A new 1 x 1 double holding v.
mxArray* new_scalar(double v);

// Whether a holds numeric, logical or character data.  Only such values have
// data the host hands out: asked for the data of anything else (a function
// handle, an object, a structure, a cell) the host ends the whole process.
bool holds_data(const mxArray* a);

// The address of an array's real data (the whole data of a real array, the
// real parts of a complex array under generation 730), of any numeric class.
// For arrays the kernel created, and for inputs through the checked
// accessors of Inputs only; a value that holds no data (holds_data) throws
// std::logic_error instead of asking the host.
void* real_data(const mxArray* a);
// Typed forms, for arrays whose class the caller knows.
inline double* doubles(const mxArray* a) { return static_cast<double*>(real_data(a)); }
inline float* singles(const mxArray* a) { return static_cast<float*>(real_data(a)); }

#if MX_HAS_INTERLEAVED_COMPLEX
// Interleaved real and imaginary parts of a complex double or single array.
void* complex_data(const mxArray* a);
#else
// The imaginary parts of a complex array (generation 730).
void* imag_data(const mxArray* a);
#endif

// The output slots of one call.  The host gives max(nlhs, 1) of them; a slot
// beyond those is never written.
class Outputs {
 public:
  Outputs(int nlhs, mxArray** plhs) : nlhs_(nlhs), plhs_(plhs) {}

  // Outputs the caller asked for (may be 0).
  int requested() const { return nlhs_; }
  // Whether slot k (counted from 1) exists.
  bool has(int k) const { return k >= 1 && k <= (nlhs_ > 1 ? nlhs_ : 1); }
  // Puts a into slot k when the slot exists; returns a either way.
  mxArray* set(int k, mxArray* a) const {
    if (has(k)) plhs_[k - 1] = a;
    return a;
  }
  // A new zero-filled rows x cols real array of class `cls` in slot k when
  // the caller asked for at least k outputs; null (and nothing created)
  // otherwise.
  mxArray* create_requested(int k, int64_t rows, int64_t cols, mxClassID cls) const {
    return nlhs_ >= k ? set(k, new_real(rows, cols, cls)) : nullptr;
  }

 private:
  int nlhs_;
  mxArray** plhs_;
};

}  // namespace sorvel::host
