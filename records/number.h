// Decimal conversion shared by the record parse and the console reads: an
// optional sign and digits, with no undefined behaviour on overflow.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillmark {

inline bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool is_digit(int c) { return c >= '0' && c <= '9'; }

// What tells a number's typed text from "%d" of its value: the sign typed
// ('+', '-', or 0 for none) and the zeros before its first other digit.
struct number_form {
  char sign = 0;
  std::size_t zeros = 0;
};

// Collects the digits of one signed number. Overflow is remembered rather
// than wrapped, so any number of digits is safe to feed.
class number_builder {
 public:
  explicit number_builder(bool negative) : negative_(negative) {}

  // The magnitude keeps growing until it is past the negative limit, so a
  // value beyond it never settles exactly on limit + 1.
  void add_digit(int c) {
    if (magnitude_ <= limit + 1) magnitude_ = magnitude_ * 10 + (c - '0');
    digits_ = true;
  }

  // Stores the value and returns true when there was at least one digit and
  // the value fits in 32 signed bits.
  bool result(std::int32_t& value) const {
    if (!digits_ || magnitude_ > (negative_ ? limit + 1 : limit)) return false;
    value = static_cast<std::int32_t>(negative_ ? -magnitude_ : magnitude_);
    return true;
  }

 private:
  static constexpr std::int64_t limit = INT32_MAX;
  std::int64_t magnitude_ = 0;
  bool negative_;
  bool digits_ = false;
};

}  // namespace quillmark
