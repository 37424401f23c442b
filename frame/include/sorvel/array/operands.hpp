#pragma once
// Operands, the in-place mode and the row checks of the array kernels, for
// gateways (host side, like host.hpp; never included by routines).
//
// An element-wise kernel reads x, a full real double or single array walked
// as M rows by N columns, and writes its result to one of three places: a new
// array of x's class in output slot 1, a destination y that the caller
// passes, or x itself.  Which one follows from the number of inputs given and
// of outputs requested, by the kernel's rule (place() below).  Every check
// and refusal is made before anything is written and before any output slot
// is set: a refused call changes nothing.
#include <climits>
#include <cstdint>
#include <string>

#include "sorvel/host.hpp"
#include "sorvel/host_create.hpp"

namespace sorvel::host::array {

// x of one call: M rows, N columns (the product of all trailing
// dimensions), n = M N elements of class cls at data (null until x's class
// has been checked, and when nothing of x is read).
struct Operand {
  int64_t M = 0, N = 0, n = 0;
  mxClassID cls = mxDOUBLE_CLASS;
  void* data = nullptr;
  bool single() const { return cls == mxSINGLE_CLASS; }
};

// The extents of input k as an operand of class cls, without its data.
inline Operand operand(const Inputs& in, int k, mxClassID cls) {
  Operand x;
  x.M = in.rows(k);
  x.N = in.cols(k);
  x.n = elements(in.kernel(), {x.M, x.N});
  x.cls = cls;
  return x;
}

// Input k as the operand of a reduction: a double or single array, of which
// only the real data are read (the real parts of a complex array).  Any
// other class raises "<kernel>:<tag>" with the kernel's own message; so does
// a sparse array, whose data are not its M N elements.
inline Operand reduced(const Inputs& in, int k, const char* tag, const std::string& message) {
  const mxArray* a = in.array(k);
  const mxClassID cls = mxIsDouble(a) ? mxDOUBLE_CLASS : mxIsSingle(a) ? mxSINGLE_CLASS : mxUNKNOWN_CLASS;
  if (cls == mxUNKNOWN_CLASS) in.fail(tag, message);
  if (mxIsSparse(a))
    in.fail(tag, std::string(in.kernel()) + " reads full arrays only; input " + std::to_string(k) +
                     " is sparse");
  Operand x = operand(in, k, cls);
  x.data = const_cast<void*>(in.real_parts(k, "x", cls, x.n));
  return x;
}

// Input k as the operand of an element-wise kernel: a full real double
// array, or, with `singles`, a full real single array (type_error otherwise).
// An x without elements is never refused: nothing of it is read, and its
// class is single when it is single and double otherwise.
inline Operand elementwise(const Inputs& in, int k, bool singles) {
  const mxClassID cls = singles && in.is_single(k) ? mxSINGLE_CLASS : mxDOUBLE_CLASS;
  Operand x = operand(in, k, cls);
  if (x.n == 0) return x;
  if (!mxIsDouble(in.array(k)) && cls != mxSINGLE_CLASS)
    in.fail("type_error", std::string("input ") + std::to_string(k) + " (x) must be a full real " +
                              (singles ? "double or single" : "double") + " array");
  x.data = in.numeric(k, "x", cls, x.n);
  return x;
}

// Where the result of an element-wise call goes.
enum class Place { new_array, destination, over_x };

// Which of a destination and a requested output takes the result when a
// call has both.
enum class Wins { destination, output };

// The place by the in-place mode: a destination in input `slot` when that
// many inputs are given, a new array when an output is requested, x itself
// when neither; `wins` settles a call with both.
inline Place place(int nrhs, int nlhs, int slot, Wins wins) {
  const bool has_destination = nrhs >= slot, has_output = nlhs >= 1;
  if (has_destination && (wins == Wins::destination || !has_output)) return Place::destination;
  return has_output ? Place::new_array : Place::over_x;
}

// A new M x N array of x's class in output slot 1; its data.
inline void* new_array(const Outputs& out, const Operand& x) {
  return real_data(out.set(1, new_real(x.M, x.N, x.cls)));
}

// The data that receives the result at place p, for the element-wise kernels
// with the matching-class and scalar refusals:
// - destination (input `slot`): "<kernel>:matching_class" when exactly one of
//   x and y is single; then, when anything is to be written, y must be a
//   full real array of x's class holding at least `need` elements
//   (type_error, size_error);
// - over x: "<kernel>:scalar" when x has exactly one element;
// - new array: created in output slot 1, after every check.
inline void* target(const Inputs& in, const Outputs& out, const Operand& x, Place p, int slot,
                    int64_t need) {
  switch (p) {
    case Place::destination:
      if (in.is_single(slot) != x.single())
        in.fail("matching_class",
                std::string(in.kernel()) + ":matching_class :: x and y are not of the same class.");
      return need > 0 ? in.numeric(slot, "y", x.cls, need) : nullptr;
    case Place::over_x:
      if (x.n == 1) in.fail("scalar", "Function only support non-scalar arrays for inplace operations.");
      return x.data;
    case Place::new_array:
      break;
  }
  return new_array(out, x);
}

// The value of a start row or column number given as a double, truncated
// toward zero; `none` for NaN, and the nearest 64-bit value beyond the range.
inline int64_t truncated(double v, int64_t none) {
  if (v != v) return none;
  if (v >= 9.2233720368547758e18) return INT64_MAX;
  if (v <= -9.2233720368547758e18) return INT64_MIN;
  return int64_t(v);
}

// Raises "<kernel>:row_range" unless rows first ... first+count-1 lie within
// 1 ... rows of input k (nothing is checked when count < 1).
inline void rows_within(const Inputs& in, int k, const char* role, int64_t first, int64_t count,
                        int64_t rows) {
  if (count < 1) return;
  if (first < 1 || first > rows - count + 1)
    in.fail("row_range", "rows " + std::to_string(first) + " to " + std::to_string(first) + "+" +
                             std::to_string(count - 1) + " lie outside the " + std::to_string(rows) +
                             " rows of input " + std::to_string(k) + " (" + role + ")");
}

}  // namespace sorvel::host::array
