// The hand-made record format against printf's own "%d" and "%s %d %d".
#include "records/record_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/gbk.h"
#include "tests/printf_of.h"

namespace quillmark {
namespace {

using testing::printf_of;

// Every length of number, its edges on both sides of zero, the 32-bit
// limits, and a spread of values in between.
std::vector<std::int32_t> numbers_to_try() {
  std::vector<std::int32_t> values = {0, 1, -1, INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1};
  // The power is 64 bits wide so that the step from 10^9 to 10^10, which ends the loop, does not
  // overflow. A power of 1000 gives 999, 1000 and 1001 with their negatives, on both sides of a
  // change in length.
  for (std::int64_t power = 1; power <= INT32_MAX; power *= 10)
    for (std::int64_t v : {power - 1, power, power + 1})
      if (v <= INT32_MAX) {
        values.push_back(static_cast<std::int32_t>(v));
        values.push_back(static_cast<std::int32_t>(-v));
      }
  std::uint32_t x = 12345;
  for (int i = 0; i < 20000; ++i) {
    x = x * 1664525u + 1013904223u;
    values.push_back(static_cast<std::int32_t>(x));
    // The remainder becomes signed before 100 is taken off, giving short numbers from -100 to 899
    // beside the full-range ones.
    values.push_back(static_cast<std::int32_t>(x % 1000) - 100);
  }
  return values;
}

TEST(FormatNumber, WritesWhatPercentDWrites) {
  for (const std::int32_t v : numbers_to_try()) {
    // INT32_MIN fills this exactly with its sign and ten digits. No zero byte is written, so the
    // string is built from the returned end.
    char text[11];
    char* end = format_number(text, text + sizeof text, v);
    ASSERT_EQ(std::string(text, end), printf_of("%d", v)) << v;
  }
}

TEST(FormatDecimal, WritesWhatPercentLluWrites) {
  std::vector<std::uint64_t> values = {0, 1, 9, 10, 99, 100, UINT64_MAX, UINT64_MAX - 1};
  // Testing against UINT64_MAX / 10 keeps the multiplication from wrapping: the last pass has
  // 10^18, and 10^19 still fits but ends the loop.
  for (std::uint64_t power = 10; power <= UINT64_MAX / 10; power *= 10)
    for (std::uint64_t v : {power - 1, power, power + 1, 2 * power, 9 * power + 9})
      values.push_back(v);
  // The step from 19 to 20 digits is added by hand, as the loop stops short of it.
  values.push_back(10000000000000000000u - 1);
  values.push_back(10000000000000000000u);
  std::uint64_t x = 99;
  for (int i = 0; i < 20000; ++i) {
    x = x * 6364136223846793005u + 1442695040888963407u;
    values.push_back(x);
    // Shifting by 0 to 63 bits spreads the values over the shorter lengths, including those below
    // 2^32 that format_decimal handles in 32 bits.
    values.push_back(x >> (x % 64));
  }
  for (const std::uint64_t v : values) {
    char text[decimal_text_size];
    char* end = format_decimal(text, v);
    ASSERT_EQ(std::string(text, end), printf_of("%llu", static_cast<unsigned long long>(v))) << v;
  }
}

student record(const std::string& name, std::int32_t number, std::int32_t score) {
  student s{};
  // string::copy adds no zero byte; the zeroed struct and the byte held back here end the name.
  name.copy(s.name, sizeof s.name - 1);
  s.number = number;
  s.score = score;
  return s;
}

TEST(FormatRecord, WritesWhatPercentSPercentDPercentDWrites) {
  const std::string longest_gbk = testing::gbk("欧阳小明明") + "A";  // 11 bytes
  // The longest name with INT32_MIN twice needs 11 + 1 + 11 + 1 + 11 = 35 bytes, the whole of the
  // buffer below.
  const student cases[] = {
      record("A", 1001, 95),
      record("", 0, 0),
      record("ABCDEFGHIJK", INT32_MIN, INT32_MAX),
      record(longest_gbk, INT32_MIN, INT32_MIN),
      record(testing::gbk("张伟"), 20260101, -5),
  };
  for (const student& s : cases) {
    // Exactly the room the format may need, so a sanitizer sees any write past it.
    char bytes[35];
    EXPECT_EQ(std::string(bytes, format_record(bytes, bytes + sizeof bytes, s)),
              printf_of("%s %d %d", s.name, s.number, s.score))
        << s.name;
  }
}

}  // namespace
}  // namespace quillmark
