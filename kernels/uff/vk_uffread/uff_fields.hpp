#pragma once
// Fixed-width fields of a text line, and the two text rules the dataset
// readers share (byte clamp, left-adjusting).  Nothing here touches the host.
//
// A field is given by its first column (counted from 0) and its width; a line
// shorter than the field counts as padded with blanks.
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvel::uff {

// The characters of columns [col, col + width) that the line holds (possibly
// fewer than width, possibly none).
inline std::string_view columns(std::string_view line, size_t col, size_t width) {
  if (col >= line.size()) return {};
  return line.substr(col, width);
}

// Integer field: an optional sign and digits, blanks anywhere ignored; all
// blank reads 0.  False when the field is not such a number or its value
// does not fit a signed integer of `bits` bits.
bool parse_int(std::string_view field, int bits, int64_t& value);

// Real field with `decimals` implied decimals and scale factor `scale`: an
// optional sign, digits with an optional decimal point, an optional exponent
// (E or D in either case and a signed integer, or a sign and an integer);
// blanks ignored, all blank reads 0.  Without a decimal point the last
// `decimals` digits are the decimals; without an exponent the value is
// divided by 10^scale.  The value is the decimal number rounded once to the
// target precision (beyond its range: infinity or zero).  False when the
// field is not such a number.
bool parse_real(std::string_view field, int decimals, int scale, float& value);
bool parse_real(std::string_view field, int decimals, int scale, double& value);

// Text field of `width` columns: the characters as they stand, padded with
// blanks to the width.
std::string text_field(std::string_view line, size_t col, size_t width);

// Byte clamp: every byte above 127 in positions 1 to the last non-blank one
// becomes 127.
void byte_clamp(std::string& text);
// Left-adjusting: leading blanks (code 32 only) moved to the end.
void left_adjust(std::string& text);
// The text without its trailing blanks.
std::string_view used_part(std::string_view text);

// Whether the first `width` columns of the line are "    -1" followed by
// blanks (a delimiter seen through a field of that width).
bool is_delimiter_field(std::string_view line, size_t width);
// Whether columns 1 to 6 of the line are "    -1" (what follows is not looked at).
bool starts_with_delimiter(std::string_view line);

}  // namespace sorvel::uff
