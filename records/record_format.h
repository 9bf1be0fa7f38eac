// The record format of the data file and of the report's listings: the text
// "%s %d %d" (name, number, score), numbers written as printf's "%d" writes
// them.
#pragma once

#include <cstdint>

#include "records/student_table.h"

namespace quillmark {

// Bytes that format_number may write: a sign and ten digits.
inline constexpr int number_text_size = 11;

// Bytes that format_decimal may write: the twenty digits of 2^64 - 1.
inline constexpr int decimal_text_size = 20;

// Bytes that format_record may write: a name (at most its 11 bytes of text),
// a blank, a number, a blank, a number.
inline constexpr int record_text_size = name_capacity + 1 + number_text_size + 1 + number_text_size;

// Writes the decimal digits of `magnitude` at `p`, with no sign and no
// leading zero (one "0" for zero), and returns the end of what it wrote.
// REQUIRES: room for decimal_text_size bytes at `p`, or for as many digits as
// `magnitude` has.
char* format_decimal(char* p, std::uint64_t magnitude);

// Writes `value` at `p` as "%d" does, in decimal with a leading minus sign
// when negative, and returns the end of what it wrote.
// REQUIRES: end - p >= number_text_size (checked in debug builds).
char* format_number(char* p, char* end, std::int32_t value);

// Writes the record text "%s %d %d" of `s` at `p`, with no line break, and
// returns the end of what it wrote.
// REQUIRES: end - p >= record_text_size (checked in debug builds).
char* format_record(char* p, char* end, const student& s);

}  // namespace quillmark
