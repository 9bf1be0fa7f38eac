#include "console/output.h"

#include <bit>
#include <cassert>
#include <limits>

#include "records/record_format.h"

namespace quillmark {

void put_quoted(output_stream& out, std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  std::size_t plain = 0;  // the start of the bytes not yet written
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != 0x7F) continue;
    // Not substr, whose range check can throw and so needs the C++ runtime.
    put(out, std::string_view(text.data() + plain, i - plain));
    const char escaped[] = {'\\', 'x', "0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 0xF]};
    put(out, std::string_view(escaped, sizeof escaped));
    plain = i + 1;
  }
  put(out, std::string_view(text.data() + plain, text.size() - plain));
}

void put_number(output_stream& out, std::int32_t value) {
  char text[number_text_size];
  put(out, std::string_view(text, static_cast<std::size_t>(
                                      format_number(text, text + sizeof text, value) - text)));
}

char* format_fixed3(char* p, double value) {
  // The double is significand / 2^shift exactly, so value * 1000 rounded is
  // a quotient of integers: below 2^53 the significand times 1000 stays
  // under 2^63, and the remainder against half the divisor decides the
  // rounding as printf's exact decimal expansion does.
  static_assert(std::numeric_limits<double>::is_iec559);
  const auto bits = std::bit_cast<std::uint64_t>(value);
  if ((bits >> 63) != 0) *p++ = '-';
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
  int shift = 1074;  // a subnormal
  if (biased != 0) {
    significand |= std::uint64_t{1} << 52;
    shift = 1075 - biased;
  }
  assert(shift >= 0);
  if (shift < 0) shift = 0;
  const std::uint64_t scaled = significand * 1000;
  std::uint64_t thousandths = 0;  // a shift of 64 or more leaves less than a half
  if (shift == 0) {
    thousandths = scaled;
  } else if (shift < 64) {
    thousandths = scaled >> shift;
    const std::uint64_t rest = scaled - (thousandths << shift);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (thousandths & 1) != 0)) ++thousandths;
  }
  p = format_decimal(p, thousandths / 1000);
  const auto decimals = static_cast<unsigned>(thousandths % 1000);
  p[0] = '.';
  p[1] = static_cast<char>('0' + decimals / 100);
  p[2] = static_cast<char>('0' + decimals / 10 % 10);
  p[3] = static_cast<char>('0' + decimals % 10);
  return p + 4;
}

}  // namespace quillmark
