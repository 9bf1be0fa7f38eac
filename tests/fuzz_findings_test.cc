// Inputs that the fuzz targets in fuzz/ found to break a rule, kept so the
// fault never comes back. Each test names what went wrong.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/line_reads.h"
#include "records/student_table.h"
#include "tests/console_streams.h"

namespace quillmark {
namespace {

// parse_record_fuzz: a negative number whose digits go on after it reached
// -2147483648 was taken as -2147483648 instead of failing, because the digits
// stopped counting exactly one past the positive limit.
TEST(FuzzFindings, NegativeNumbersBeyondThirtyTwoBitsNeverParse) {
  const struct {
    const char* line;
    std::int32_t number, score;
  } cases[] = {
      {"A -21474836483648474836483648\n", 0, 0},  // as found
      {"A -21474836480 95\n", 0, 0},
      {"A -21474836481 1\n", 0, 0},
      {"A 1 -21474836489\n", 1, 0},
      {"A 1 -2147483648000\n", 1, 0},
      {"A -2147483648 -2147483648\n", INT32_MIN, INT32_MIN},
  };
  for (const auto& c : cases) {
    student s{};
    parse_record(c.line, s);
    EXPECT_EQ(s.number, c.number) << c.line;
    EXPECT_EQ(s.score, c.score) << c.line;
  }
}

TEST(FuzzFindings, ConsoleNumbersBeyondThirtyTwoBitsNeverParse) {
  const struct {
    const char* input;
    bool parsed;
    std::int32_t value;
  } cases[] = {
      {"-21474836480\n", false, 0},
      {"-2147483648474836483648\n", false, 0},
      {"-2147483648\n", true, INT32_MIN},
      {"21474836470\n", false, 0},
  };
  for (const auto& c : cases) {
    bool parsed = false;
    std::int32_t value = 7;
    testing::with_console(
        c.input, [&](console io) { parsed = read_number(io.in, value) == number_read::read; });
    EXPECT_EQ(parsed, c.parsed) << c.input;
    EXPECT_EQ(value, c.parsed ? c.value : 7) << c.input;  // a failed read stores nothing
  }
}

}  // namespace
}  // namespace quillmark
