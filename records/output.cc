#include "records/output.h"

#include <cstring>

namespace quillmark {

void put_number(std::FILE* out, std::int32_t value) {
  char digits[12];
  char* end = digits + sizeof digits;
  char* p = end;
  // Work on the magnitude in 64 bits so INT32_MIN needs no special case.
  std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  fwrite_unlocked(p, 1, static_cast<std::size_t>(end - p), out);
}

void put_fixed3(std::FILE* out, double value) {
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%.3f", value);
  if (length > 0) fwrite_unlocked(text, 1, static_cast<std::size_t>(length), out);
}

void put_record(std::FILE* out, const student& s) {
  fwrite_unlocked(s.name, 1, strnlen(s.name, sizeof s.name), out);
  putc_unlocked(' ', out);
  put_number(out, s.number);
  putc_unlocked(' ', out);
  put_number(out, s.score);
}

void put_record_line(std::FILE* out, const student& s) {
  put_record(out, s);
  putc_unlocked('\n', out);
}

}  // namespace quillmark
