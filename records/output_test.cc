// The hand-made formatting against printf's own "%d", "%s %d %d" and "%.3f".
#include "records/output.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/console_streams.h"
#include "tests/gbk.h"

namespace quillmark {
namespace {

// snprintf returns the length of the whole text even when it had to cut it, so an expected text
// must stay under 128 bytes; the longest here is a record line of 36.
std::string printf_of(const char* format, auto... values) {
  char text[128];
  const int length = std::snprintf(text, sizeof text, format, values...);
  return std::string(text, static_cast<std::size_t>(length));
}

// Every length of number, its edges on both sides of zero, the 32-bit
// limits, and a spread of values in between.
std::vector<std::int32_t> numbers_to_try() {
  std::vector<std::int32_t> values = {0, 1, -1, INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1};
  for (std::int64_t power = 1; power <= INT32_MAX; power *= 10)
    for (std::int64_t v : {power - 1, power, power + 1})
      if (v <= INT32_MAX) {
        values.push_back(static_cast<std::int32_t>(v));
        values.push_back(static_cast<std::int32_t>(-v));
      }
  std::uint32_t x = 12345;
  for (int i = 0; i < 20000; ++i) {
    // Unsigned arithmetic wraps by definition, and the fixed start gives the same values on every
    // run.
    x = x * 1664525u + 1013904223u;
    values.push_back(static_cast<std::int32_t>(x));
    // The remainder turns signed before 100 is taken away, so 42 gives -58 and not a huge unsigned
    // number; the results run from -100 to 899.
    values.push_back(static_cast<std::int32_t>(x % 1000) - 100);
  }
  return values;
}

TEST(FormatNumber, WritesWhatPercentDWrites) {
  for (const std::int32_t v : numbers_to_try()) {
    // INT32_MIN fills all eleven bytes, which leaves no room for a zero byte: the returned pointer
    // alone marks the end of the text.
    char text[number_text_size];
    char* end = format_number(text, v);
    ASSERT_EQ(std::string(text, end), printf_of("%d", v)) << v;
  }
}

student record(const std::string& name, std::int32_t number, std::int32_t score) {
  student s{};
  // string::copy adds no terminator, so the zeroed field and the byte held back here end the name.
  name.copy(s.name, sizeof s.name - 1);
  s.number = number;
  s.score = score;
  return s;
}

TEST(PutRecordLine, WritesWhatPercentSPercentDPercentDWrites) {
  const std::string longest_gbk = testing::gbk("欧阳小明明") + "A";  // 11 bytes
  const student cases[] = {
      record("A", 1001, 95),
      record("", 0, 0),
      record("ABCDEFGHIJK", INT32_MIN, INT32_MAX),
      record(longest_gbk, INT32_MIN, INT32_MIN),
      record(testing::gbk("张伟"), 20260101, -5),
  };
  for (const student& s : cases) {
    const std::string expected = printf_of("%s %d %d\n", s.name, s.number, s.score);
    const auto line = testing::with_console("", [&](console io) { put_record_line(io.out, s); });
    EXPECT_EQ(line.out, expected) << s.name;
    char bytes[record_text_size];
    EXPECT_EQ(std::string(bytes, format_record(bytes, s)) + "\n", expected) << s.name;
  }
}

TEST(FormatFixed3, WritesWhatPercentPoint3fWrites) {
  // 0.0625 is exact in binary and lies halfway between 0.062 and 0.063, so it shows whether ties
  // round as printf rounds them.
  std::vector<double> values = {0.0, 1.0, -5.0, 150.0, 0.0005, 0.0015, 0.0625, 2.5e-4};
  // Pass rates and averages as the report makes them: a count or a sum of
  // scores over the number of records, ties at the half included.
  for (int n = 1; n <= 100; ++n) {
    for (int passed = 0; passed <= n; ++passed) values.push_back(passed / static_cast<double>(n));
    // The sums are 64-bit because 100 scores of INT32_MAX overflow 32 bits; dividing by n brings
    // the mean back to the limit itself.
    for (std::int64_t sum : {std::int64_t{1}, std::int64_t{n} * 99 + 1, std::int64_t{n} * INT32_MAX,
                             std::int64_t{n} * INT32_MIN, std::int64_t{-7}})
      values.push_back(static_cast<double>(sum) / n);
  }
  for (const double v : values) {
    char text[fixed3_text_size];
    EXPECT_EQ(std::string(text, format_fixed3(text, v)), printf_of("%.3f", v)) << v;
  }
}

TEST(FormatIntegerFixed3, WritesWhatPercentPoint3fWritesOfTheSameDouble) {
  for (const std::int32_t v : numbers_to_try()) {
    // The four extra bytes hold ".000", so INT32_MIN takes all fifteen.
    char text[number_text_size + 4];
    char* end = format_integer_fixed3(text, v);
    ASSERT_EQ(std::string(text, end), printf_of("%.3f", static_cast<double>(v))) << v;
  }
}

}  // namespace
}  // namespace quillmark
