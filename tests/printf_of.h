// Test helper: what the C library's printf writes, as a string, for tests
// that hold the program's hand-made formatting against it.
#pragma once

#include <cstdio>
#include <string>

namespace quillmark::testing {

// What std::printf(format, values...) would write, for outputs of up to 511
// bytes; anything else gives a marker that matches no record or figure.
template <class... Values>
std::string printf_of(const char* format, Values... values) {
  char text[512];
  const int length = std::snprintf(text, sizeof text, format, values...);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) return "<printf_of failed>";
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace quillmark::testing
