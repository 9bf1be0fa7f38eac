// Writing texts and record lines to a stream. Every write goes through these,
// so the formats live in one place and the hot paths stay free of printf.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "records/student_table.h"

namespace quillmark {

// Writes the bytes of `text` as they are.
inline void put(std::FILE* out, std::string_view text) {
  fwrite_unlocked(text.data(), 1, text.size(), out);
}

// Writes `value` in decimal with a leading minus sign when negative, as "%d".
void put_number(std::FILE* out, std::int32_t value);

// Writes "%.3f" of `value`.
void put_fixed3(std::FILE* out, double value);

// Writes the record line "%s %d %d" without its line break.
void put_record(std::FILE* out, const student& s);

// Writes the record line "%s %d %d\n", the form of the data file and of the
// report's band listings.
void put_record_line(std::FILE* out, const student& s);

}  // namespace quillmark
