#pragma once
// Structures, cells and character rows a kernel creates for the host.
//
// Compiled into each plug-in with its interface generation, like
// host_create.hpp: gateways only.  A created array belongs to the host once
// it sits in an output slot, a cell or a field.
#include <cstddef>
#include <cstdint>

#include "mex.h"

namespace sorvel::host {

// A new 1 x 1 structure with `count` fields named `names` (in that order),
// every field empty.
mxArray* new_struct(const char* const* names, int count);
// Sets field number k (counted from 1, in the order of creation) of a 1 x 1
// structure to a; the structure takes a over.
void set_field(mxArray* s, int k, mxArray* a);

// A new rows x cols cell array of empty cells.
mxArray* new_cell(int64_t rows, int64_t cols);
// Puts a into element k (counted from 1, column-major) of cell array c, which
// takes a over.
void set_cell(mxArray* c, int64_t k, mxArray* a);

// A new 1 x n char row holding exactly the n bytes given, byte for byte (NUL
// bytes and trailing blanks kept, no character set decoded).
mxArray* new_text(const char* bytes, size_t n);

}  // namespace sorvel::host
