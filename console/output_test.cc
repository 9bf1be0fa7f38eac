// The console's writers against printf's own "%d" and "%.3f", and the quoting
// of input.
#include "console/output.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/console_streams.h"
#include "tests/printf_of.h"
#include "tests/sequence.h"

namespace quillmark {
namespace {

using testing::printf_of;

// Exactly the room format_fixed3 may need, so a sanitizer sees any write
// past it.
std::string fixed3_of(double v) {
  char bytes[fixed3_text_size];
  return std::string(bytes, format_fixed3(bytes, v));
}

// A 64-bit draw from the test sequence.
std::uint64_t next64(testing::sequence& seq) {
  std::uint64_t x = 0;
  for (int i = 0; i < 4; ++i) x = x << 16 | seq.next(1u << 16);
  return x;
}

TEST(FormatFixed3, WritesWhatPercentPoint3fWritesOfEveryPassRate) {
  for (int n = 1; n <= 100; ++n)
    for (int passed = 0; passed <= n; ++passed) {
      const double v = passed / static_cast<double>(n);
      ASSERT_EQ(fixed3_of(v), printf_of("%.3f", v)) << passed << "/" << n;
    }
}

TEST(FormatFixed3, WritesWhatPercentPoint3fWritesOfMeansOf32BitScores) {
  // For every count of records, sums near zero one by one, the extremes of
  // 100 scores of 32 bits, sums whose mean falls next to a point halfway
  // between two thousandths, and sums drawn from the whole range.
  constexpr std::int64_t widest = std::int64_t{100} * (std::int64_t{1} << 31);
  testing::sequence seq{7};
  for (std::int64_t n = 1; n <= 100; ++n) {
    std::vector<std::int64_t> sums;
    for (std::int64_t sum = -2000; sum <= 2000; ++sum) sums.push_back(sum);
    for (std::int64_t edge : {n * INT32_MAX, n * INT32_MIN, widest, -widest, widest - 1})
      for (std::int64_t d = -3; d <= 3; ++d) sums.push_back(edge + d);
    for (int i = 0; i < 4000; ++i) {
      const auto draw = static_cast<std::int64_t>(next64(seq) % (2 * widest + 1)) - widest;
      sums.push_back(draw);
      // The sum whose mean lies nearest to (2t + 1) / 2000 for a t near
      // draw / n, and its neighbours.
      const std::int64_t t = draw / n * 1000 + static_cast<std::int64_t>(seq.next(1000));
      const std::int64_t near_half = (2 * t + 1) * n / 2000;
      for (std::int64_t d = -1; d <= 1; ++d) sums.push_back(near_half + d);
    }
    for (const std::int64_t sum : sums) {
      const double v = static_cast<double>(sum) / static_cast<double>(n);
      ASSERT_EQ(fixed3_of(v), printf_of("%.3f", v)) << sum << "/" << n;
    }
  }
}

TEST(FormatFixed3, RoundsTiesToEvenAsPrintfDoes) {
  // A double halfway between two thousandths is an odd multiple of 1/16.
  for (std::int64_t whole : {std::int64_t{0}, std::int64_t{1}, std::int64_t{99},
                             std::int64_t{1} << 40, (std::int64_t{1} << 48) - 1})
    for (int sixteenths = 1; sixteenths < 16; sixteenths += 2)
      for (const double sign : {1.0, -1.0}) {
        const double v = sign * (static_cast<double>(whole) + sixteenths / 16.0);
        ASSERT_EQ(fixed3_of(v), printf_of("%.3f", v)) << v;
        ASSERT_EQ(fixed3_of(std::nextafter(v, 0.0)), printf_of("%.3f", std::nextafter(v, 0.0)));
        ASSERT_EQ(fixed3_of(std::nextafter(v, 2 * v)), printf_of("%.3f", std::nextafter(v, 2 * v)));
      }
}

TEST(FormatFixed3, WritesWhatPercentPoint3fWritesOfAnyDoubleBelowTwoToThe53) {
  std::vector<double> values = {0.0,    -0.0,   1.0,    -5.0,  150.0,  0.0005, 0.0015,
                                0.0625, 2.5e-4, 0.9995, 1e-300, 5e-324, -5e-324};
  const double largest = std::nextafter(9007199254740992.0, 0.0);  // below 2^53
  values.push_back(largest);
  values.push_back(-largest);
  for (double edge : {0.0005, 0.0015, 0.9995, 1.0005, 99.9995})
    for (double v = edge, i = 0; i < 3; ++i) {
      values.push_back(v = std::nextafter(v, 1.0));
      values.push_back(std::nextafter(edge - (v - edge), 0.0));
    }
  // Every exponent of the range, with random significands and signs.
  testing::sequence seq{53};
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = next64(seq);
    const std::uint64_t biased = seq.next(1023 + 53);  // below 2^53
    values.push_back(std::bit_cast<double>((bits & 0x800F'FFFF'FFFF'FFFF) | biased << 52));
  }
  for (const double v : values) ASSERT_EQ(fixed3_of(v), printf_of("%.3f", v)) << v;
}

TEST(PutNumber, WritesWhatPercentDWrites) {
  for (const std::int32_t v : {0, 7, -7, 95, 100, 20260042, INT32_MAX, INT32_MIN}) {
    const auto t = testing::with_console("", [&](console io) { put_number(io.out, v); });
    EXPECT_EQ(t.out, printf_of("%d", v)) << v;
  }
}

TEST(PutQuoted, ShowsControlBytesAsHexAndDropsTheLineBreak) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"A 1001 95\n", "A 1001 95"},
      {"\x1b\n", "\\x1b"},
      {"ESC\r\n", "ESC\\x0d"},
      {"a\tb\x7f\x01\x1f c", "a\\x09b\\x7f\\x01\\x1f c"},
      {"\0"s, "\\x00"},
      {"\n\n", "\\x0a"},  // only the final line break is dropped
      {"\xd5\xc5\x80\xff~ ", "\xd5\xc5\x80\xff~ "},
      {"", ""},
  };
  for (const auto& c : cases) {
    const auto t = testing::with_console("", [&](console io) { put_quoted(io.err, c.text); });
    EXPECT_EQ(t.err, c.shown) << c.text;
    EXPECT_EQ(t.out, "") << c.text;
  }
}

}  // namespace
}  // namespace quillmark
