#include "records/record_format.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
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

// 10^0 .. 10^19.
constexpr auto powers_of_ten = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (auto& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// The number of decimal digits of `magnitude`: the bit length times log10(2)
// (1233 / 4096 just below it) gives the count or one too many, and one
// comparison with a power of ten tells which, so no loop runs per digit.
template <class Unsigned>
int digit_count(Unsigned magnitude) {
  const Unsigned m = magnitude | 1;  // as many digits, and zero counts one
  const auto guess = static_cast<int>((std::bit_width(m) * 1233) >> 12);
  return guess + (m >= powers_of_ten[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// The digits of `magnitude` at `p`, in the width of its own type: 32-bit
// numbers, all that a record holds, divide faster than 64-bit ones.
template <class Unsigned>
char* write_digits(char* p, Unsigned magnitude) {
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

}  // namespace

char* format_decimal(char* p, std::uint64_t magnitude) {
  if (magnitude <= UINT32_MAX) return write_digits(p, static_cast<std::uint32_t>(magnitude));
  return write_digits(p, magnitude);
}

char* format_number(char* p, [[maybe_unused]] char* end, std::int32_t value) {
  assert(end - p >= number_text_size);
  // Unsigned arithmetic takes the magnitude of INT32_MIN without overflow.
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *p++ = '-';
    magnitude = 0u - magnitude;
  }
  return write_digits(p, magnitude);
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
