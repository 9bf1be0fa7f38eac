// The decimal conversion that the record parse and the console's number read
// share: every digit is fed, and a value outside 32 signed bits never comes
// out, however many digits follow.
#include "records/number.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>

namespace quillmark {
namespace {

// Feeds `text`, an optional sign and then digits, to a number_builder.
bool convert(const char* text, std::int32_t& value) {
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  number_builder number(negative);
  for (; *text != '\0'; ++text) number.add_digit(*text);
  return number.result(value);
}

TEST(NumberBuilder, GivesEveryValueOfThirtyTwoSignedBitsAndNothingBeyond) {
  const struct {
    const char* text;
    bool converted;
    std::int32_t value;  // when converted
  } cases[] = {
      {"0", true, 0},
      {"-0", true, 0},
      {"+8", true, 8},
      {"-5", true, -5},
      {"007", true, 7},
      {"1002", true, 1002},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"0000000000002147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"21474836470", false, 0},
      // 2^32 + 1002 would be 1002 if wrapped.
      {"4294968298", false, 0},
      {"99999999999999999999999", false, 0},
      // Found by parse_record_fuzz: the digits stopped counting exactly one
      // past the positive limit, so a negative number whose digits went on
      // after -2147483648 came out as -2147483648.
      {"-21474836483648474836483648", false, 0},
      {"-21474836480", false, 0},
      {"-21474836481", false, 0},
      {"-21474836489", false, 0},
      {"-2147483648000", false, 0},
      {"-2147483648474836483648", false, 0},
      // No digits.
      {"", false, 0},
      {"-", false, 0},
      {"+", false, 0},
  };
  for (const auto& c : cases) {
    std::int32_t value = 7;
    EXPECT_EQ(convert(c.text, value), c.converted) << c.text;
    EXPECT_EQ(value, c.converted ? c.value : 7) << c.text;  // a failed conversion stores nothing
  }
}

TEST(NumberBuilder, WhiteSpaceAndDigitsAreThoseOfTheCLocale) {
  for (int c = -1; c < 256; ++c) {
    EXPECT_EQ(is_space(c), std::isspace(c) != 0) << c;
    EXPECT_EQ(is_digit(c), std::isdigit(c) != 0) << c;
  }
}

}  // namespace
}  // namespace quillmark
