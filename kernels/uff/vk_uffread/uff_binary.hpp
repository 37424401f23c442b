#pragma once
// Number formats of a binary function block, decoded to native IEEE numbers.
// Nothing here touches the host.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace sorvel::uff {

enum class NumberFormat {
  ieee_le,  // IEEE 754 binary32/binary64, little-endian
  ieee_be,  // IEEE 754 binary32/binary64, big-endian
  vax,      // VAX F_floating (4 bytes) and D_floating (8 bytes)
  ibm,      // IBM System/370 hexadecimal, big-endian
};

// The format named by a dataset header's floating-point format and byte
// order: 1 VAX (any order), 2 IEEE (order 2 big-endian, any other little),
// 3 IBM (any order); nothing for any other floating-point format.
std::optional<NumberFormat> number_format(int64_t floating_point, int64_t byte_order);

// One 4-byte or 8-byte number at p.  VAX reserved operands decode as NaN,
// VAX "dirty zeros" (exponent 0) as zero; IBM values beyond the range of IEEE
// single precision round as IEEE rounding does (infinity, subnormal, zero).
float decode4(NumberFormat f, const unsigned char* p);
double decode8(NumberFormat f, const unsigned char* p);

// n numbers of the block at src into dst; src may be the same address as
// dst (decoding in place).
void decode4(NumberFormat f, const void* src, float* dst, size_t n);
void decode8(NumberFormat f, const void* src, double* dst, size_t n);

}  // namespace sorvel::uff
