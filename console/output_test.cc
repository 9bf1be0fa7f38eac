// The console's writers against printf's own "%d" and "%.3f", the bound of a
// text buffer, and the quoting of input.
#include "console/output.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/console_streams.h"
#include "tests/printf_of.h"

namespace quillmark {
namespace {

using testing::printf_of;

std::string fixed3_of(double v) {
  char bytes[64];
  text_buffer b(bytes, bytes + sizeof bytes);
  b.append_fixed3(v);
  return std::string(b.text());
}

TEST(TextBuffer, Fixed3WritesWhatPercentPoint3fWrites) {
  std::vector<double> values = {0.0, 1.0, -5.0, 150.0, 0.0005, 0.0015, 0.0625, 2.5e-4};
  // Pass rates and averages as the report makes them: a count or a sum of
  // scores over the number of records, ties at the half included.
  for (int n = 1; n <= 100; ++n) {
    for (int passed = 0; passed <= n; ++passed) values.push_back(passed / static_cast<double>(n));
    for (std::int64_t sum : {std::int64_t{1}, std::int64_t{n} * 99 + 1, std::int64_t{n} * INT32_MAX,
                             std::int64_t{n} * INT32_MIN, std::int64_t{-7}})
      values.push_back(static_cast<double>(sum) / n);
  }
  for (const double v : values) EXPECT_EQ(fixed3_of(v), printf_of("%.3f", v)) << v;
}

TEST(TextBuffer, IntegerFixed3WritesWhatPercentPoint3fWritesOfTheSameDouble) {
  for (const std::int32_t v : {0, 1, -1, 59, 100, -5, 1000000, INT32_MAX, INT32_MIN}) {
    char bytes[15];  // "-2147483648.000"
    text_buffer b(bytes, bytes + sizeof bytes);
    b.append_integer_fixed3(v);
    EXPECT_FALSE(b.overflowed()) << v;
    EXPECT_EQ(std::string(b.text()), printf_of("%.3f", static_cast<double>(v))) << v;
  }
}

TEST(TextBuffer, AnAppendThatDoesNotFitIsDroppedWholeAndRemembered) {
  char bytes[8];
  text_buffer b(bytes, bytes + sizeof bytes);
  b.append("abcde");
  b.append("fgh");  // fills the buffer exactly
  EXPECT_FALSE(b.overflowed());
  b.append('x');
  b.append_number(7);  // a number reserves room for its widest text, 11 bytes
  EXPECT_TRUE(b.overflowed());
  EXPECT_EQ(std::string(b.text()), "abcdefgh");

  char small[10];
  text_buffer numbers(small, small + sizeof small);
  numbers.append_number(1);
  EXPECT_TRUE(numbers.overflowed());
  EXPECT_EQ(std::string(numbers.text()), "");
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
