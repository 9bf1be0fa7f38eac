// Writing texts and record lines to a stream. Every write goes through these,
// so the formats live in one place and the hot paths stay free of printf.
//
// A line is put together in a small buffer on the stack and handed to the
// stream in one call: one stdio call per line costs less than formatting it,
// one call per field costs more.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "records/student_table.h"

namespace quillmark {

// Bytes that format_number may write: a sign and ten digits.
inline constexpr int number_text_size = 11;

// Bytes that format_record may write: a name (never more than its field), a
// blank, a number, a blank, a number.
inline constexpr int record_text_size =
    static_cast<int>(sizeof student::name) + 1 + number_text_size + 1 + number_text_size;

// Writes the bytes of `text` as they are.
inline void put(std::FILE* out, std::string_view text) {
  fwrite_unlocked(text.data(), 1, text.size(), out);
}

// Copies `text` to `p` and returns the end of what it wrote.
inline char* format_text(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// Writes `value` at `p` as "%d" does, in decimal with a leading minus sign
// when negative, and returns the end of what it wrote.
char* format_number(char* p, std::int32_t value);

// Writes the record text "%s %d %d" (name, number, score) at `p`, with no
// line break, and returns the end of what it wrote.
char* format_record(char* p, const student& s);

// Bytes that format_fixed3 may write.
inline constexpr int fixed3_text_size = 24;

// Writes "%.3f" of `value` at `p` and returns the end of what it wrote. Every
// figure of the report (a fraction, or a mean or an extreme of 32-bit
// scores) fits in fixed3_text_size bytes; a longer text would be cut there.
char* format_fixed3(char* p, double value);

// Writes "%.3f" of `value` converted to double, which is exact: the digits
// of "%d" and ".000".
inline char* format_integer_fixed3(char* p, std::int32_t value) {
  return format_text(format_number(p, value), ".000");
}

// Writes the record line "%s %d %d\n", the form of the data file and of the
// report's band listings.
void put_record_line(std::FILE* out, const student& s);

}  // namespace quillmark
