#include "records/output.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quillmark {

namespace {

// "00", "01", ... "99": the digits of a number are made two at a time, which
// halves the divisions of the eight-digit student numbers.
constexpr auto digit_pairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

int digit_count(std::uint32_t magnitude) {
  int count = 1;
  for (std::uint32_t bound = 10; count < 10 && magnitude >= bound; bound *= 10) ++count;
  return count;
}

}  // namespace

char* format_number(char* p, std::int32_t value) {
  // Unsigned arithmetic takes the magnitude of INT32_MIN without overflow.
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *p++ = '-';
    magnitude = 0u - magnitude;
  }
  char* const end = p + digit_count(magnitude);
  // The digits come out last first, so they are written from the end back.
  char* d = end;
  for (; magnitude >= 100; magnitude /= 100) {
    d -= 2;
    std::memcpy(d, &digit_pairs[2 * (magnitude % 100)], 2);
  }
  if (magnitude >= 10) {
    std::memcpy(p, &digit_pairs[2 * magnitude], 2);
  } else {
    *p = static_cast<char>('0' + magnitude);
  }
  return end;
}

char* format_record(char* p, const student& s) {
  // A name is at most a few bytes: a loop beats a call to strnlen and memcpy.
  for (std::size_t i = 0; i < sizeof s.name && s.name[i] != '\0'; ++i) *p++ = s.name[i];
  *p++ = ' ';
  p = format_number(p, s.number);
  *p++ = ' ';
  return format_number(p, s.score);
}

char* format_fixed3(char* p, double value) {
  // snprintf writes a zero byte after the text, so it gets one byte more.
  char text[fixed3_text_size + 1];
  const int length = std::snprintf(text, sizeof text, "%.3f", value);
  if (length <= 0) return p;
  return format_text(
      p, std::string_view(
             text, std::min<std::size_t>(static_cast<std::size_t>(length), fixed3_text_size)));
}

void put_record_line(std::FILE* out, const student& s) {
  char text[record_text_size + 1];
  char* end = format_record(text, s);
  *end++ = '\n';
  fwrite_unlocked(text, 1, static_cast<std::size_t>(end - text), out);
}

}  // namespace quillmark
