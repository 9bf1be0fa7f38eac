#include "records/record_format.h"

#include <array>
#include <cassert>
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

char* format_number(char* p, [[maybe_unused]] char* end, std::int32_t value) {
  assert(end - p >= number_text_size);
  // Unsigned arithmetic takes the magnitude of INT32_MIN without overflow.
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *p++ = '-';
    magnitude = 0u - magnitude;
  }
  char* const last = p + digit_count(magnitude);
  // The digits come out last first, so they are written from the end back.
  char* d = last;
  for (; magnitude >= 100; magnitude /= 100) {
    d -= 2;
    std::memcpy(d, &digit_pairs[2 * (magnitude % 100)], 2);
  }
  if (magnitude >= 10) {
    std::memcpy(p, &digit_pairs[2 * magnitude], 2);
  } else {
    *p = static_cast<char>('0' + magnitude);
  }
  return last;
}

char* format_record(char* p, char* end, const student& s) {
  assert(end - p >= record_text_size);
  // A name is at most a few bytes: a loop beats a call to strnlen and memcpy.
  // The field always ends in a zero byte, so at most name_capacity are copied.
  for (int i = 0; i < name_capacity && s.name[i] != '\0'; ++i) *p++ = s.name[i];
  *p++ = ' ';
  p = format_number(p, end, s.number);
  *p++ = ' ';
  return format_number(p, end, s.score);
}

}  // namespace quillmark
