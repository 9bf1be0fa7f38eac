#include "records/line_check.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/gbk.h"

namespace quillmark {
namespace {

using testing::gbk;
using namespace std::string_literals;

TEST(IsBlankLine, HoldsForWhiteSpaceOnlyWithOrWithoutTheLineBreak) {
  const struct {
    std::string text;
    bool blank;
  } cases[] = {
      {"", true},       {"\n", true}, {" \t\v\f\r\n", true}, {"   ", true},
      {"\r\n", true},   {"x", false}, {" a\n", false},       {"\x1b\n", false},
      {"\0\n"s, false}, {"0", false}, {"\x7f", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_blank_line(c.text), c.blank) << c.text;
}

const char* show(line_check check) {
  switch (check) {
    case line_check::complete:
      return "complete";
    case line_check::bad_name:
      return "bad_name";
    case line_check::not_three_words:
      return "not_three_words";
    case line_check::out_of_range:
      return "out_of_range";
  }
  return "?";
}

TEST(CheckRecordLine, TakesOnlyANameAndTwoIntegersThatFit) {
  const struct {
    std::string line;
    const char* check;
  } cases[] = {
      {"A 1001 95\n", "complete"},
      {"  A\t1001  95 \r\n", "complete"},
      {"A 1001 95", "complete"},
      {gbk("张伟 202601 95\n"), "complete"},
      {"A 2147483647 -2147483648\n", "complete"},
      {"A -0 +5\n", "complete"},
      {"A 0801 007\n", "complete"},
      {"ABCDEFGHIJKLMNOP 1 2\n", "complete"},  // cut later, like any long name
      // Second bytes at the edges of their ranges: 40, 7E, 80, FE.
      {"\x81\x40\x81\x7e\xfe\x80\xfe\xfe 1 2\n", "complete"},
      {"~!09 1 2\n", "complete"},
      // The name is looked at first, as a whole word.
      {"\x1b\n", "bad_name"},
      {"\x1b 1 2\n", "bad_name"},
      {"A\x01"
       "B 1 2\n",
       "bad_name"},
      {"AB\x7f 1 2\n", "bad_name"},
      {gbk("王小明") + "\xcd 1 2\n", "bad_name"},  // a lone lead byte at the end
      {gbk("王小明") + "\xcd\n", "bad_name"},
      {"\xcd", "bad_name"},
      {"\x81\x7f 1 2\n", "bad_name"},
      {"\x81\xff 1 2\n", "bad_name"},
      {"\x81\x3f 1 2\n", "bad_name"},
      {"\x81\x1b 1 2\n", "bad_name"},
      {"\x80"
       "A 1 2\n",
       "bad_name"},
      {"\xff"
       "A 1 2\n",
       "bad_name"},
      {"A\x1b 99999999999 x y\n", "bad_name"},
      {gbk("张伟张伟张伟") + "\xcd 1 2\n", "bad_name"},  // checked before any cut
      // Then the shape: three words, the last two integers.
      {"esc\n", "not_three_words"},
      {"ESC \n", "not_three_words"},
      {"ESC\r\n", "not_three_words"},
      {"A 1001\n", "not_three_words"},
      {"1001 95\n", "not_three_words"},
      {"A 1001 95 extra\n", "not_three_words"},
      {"A x 95\n", "not_three_words"},
      {gbk("A 1001 九十\n"), "not_three_words"},
      {"A 1001 72.5\n", "not_three_words"},
      {"A 1e3 95\n", "not_three_words"},
      {"A 1001 +\n", "not_three_words"},
      {"A - 95\n", "not_three_words"},
      {"A --5 95\n", "not_three_words"},
      {"A 5- 95\n", "not_three_words"},
      {"A 1001x 95\n", "not_three_words"},
      {"A 99999999999 x\n", "not_three_words"},  // the shape comes before the range
      {"", "not_three_words"},
      // Last the range of 32 signed bits.
      {"A 2147483648 95\n", "out_of_range"},
      {"A 1 -2147483649\n", "out_of_range"},
      {gbk("张伟 202601150001 95\n"), "out_of_range"},
      {"A 1 +99999999999999999999999\n", "out_of_range"},
  };
  for (const auto& c : cases) EXPECT_STREQ(show(check_record_line(c.line)), c.check) << c.line;
}

TEST(SameWords, IgnoresOnlyTheWhiteSpaceBetweenWords) {
  const struct {
    std::string x, y;
    bool same;
  } cases[] = {
      {"A 1001 95\n", "A 1001 95", true},
      {"  A\t1001 \v 95  \r\n", "A 1001 95", true},
      {"", "", true},
      {" \n", "", true},
      {"A 1001 95", "A 1001 95 x", false},
      {"A 1001", "A 1001 0", false},
      {"AB 1 2", "A 1 2", false},
      {"A 1 2", "A 1 22", false},
      {"A\0B 1 2"s, "A 1 2", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(same_words(c.x, c.y), c.same) << c.x << "|" << c.y;
    EXPECT_EQ(same_words(c.y, c.x), c.same) << c.y << "|" << c.x;
  }
}

// A data-file line goes through the parse rule; the load names it when its
// saved line would have other words.
TEST(SavesAsWritten, NamesEveryLineWhoseRecordSavesDifferently) {
  const struct {
    std::string line;
    bool kept;
  } cases[] = {
      {"A 1001 95\n", true},
      {"A\t 1001   95\r\n", true},
      {"A 1001 95", true},
      {"A 2147483647 -2147483648\n", true},
      {"A 0 0\n", true},
      {"A 2147483648 95\n", false},  // saved as A 0 0
      {"A 1001 -0\n", false},        // saved as 0
      {"A 1001 +5\n", false},
      {"A 0801 95\n", false},
      {"A 1001 72.5\n", false},
      {"A 1001\n", false},
      {"A 1001 95 extra\n", false},
      {"A x 95\n", false},
      {gbk("张伟 202601150001 95\n"), false},
      {gbk("欧阳小明明明") + " 1 2\n", false},  // the name is cut
      {gbk("欧阳小明明") + "A 1 2\n", true},    // 11 bytes fit
  };
  for (const auto& c : cases) {
    student s{};
    parse_record(c.line.c_str(), s);
    EXPECT_EQ(saves_as_written(c.line, s), c.kept) << c.line;
  }
}

// Feeds `pieces` one after another and says whether the whole looks UTF-8.
bool looks_like_utf8(std::initializer_list<std::string> pieces) {
  utf8_scan scan;
  for (const auto& piece : pieces) scan.feed(piece);
  return scan.looks_like_utf8();
}

TEST(Utf8Scan, NamesWellFormedUtf8WithAWideSequenceOnly) {
  EXPECT_TRUE(looks_like_utf8({"张伟 1001 95\n"}));  // the literal is UTF-8
  EXPECT_TRUE(
      looks_like_utf8({"\xef\xbb\xbf"
                       "A 1 2\n"}));                                    // a byte-order mark
  EXPECT_TRUE(looks_like_utf8({"\xf0\x9f\x98\x80 1 2\n"}));             // four bytes
  EXPECT_TRUE(looks_like_utf8({"A 1 2\n", "\xe5\xbc", "\xa0 1 2\n"}));  // across pieces
  EXPECT_TRUE(looks_like_utf8({"\xc3\xa9\xe4\xb8\xad\xed\x9f\xbf\xf4\x8f\xbf\xbf"}));
  EXPECT_FALSE(looks_like_utf8({}));
  EXPECT_FALSE(looks_like_utf8({"A 1001 95\n"}));     // ASCII alone
  EXPECT_FALSE(looks_like_utf8({"\xc3\xa9 1 2\n"}));  // two-byte sequences only
  EXPECT_FALSE(looks_like_utf8({gbk("张伟 1001 95\n")}));
  EXPECT_FALSE(looks_like_utf8({"张伟 1 2\n", gbk("李娜 3 4\n")}));
  EXPECT_FALSE(looks_like_utf8({"张伟 1 2\n\xe5\xbc"}));          // unfinished at the end
  EXPECT_FALSE(looks_like_utf8({"张伟\xe5\xbc 1 2\n"}));          // cut short
  EXPECT_FALSE(looks_like_utf8({"张伟 \xc0\xaf \xe0\x80\xaf"}));  // over-long forms
  EXPECT_FALSE(looks_like_utf8({"张伟 \xed\xa0\x80"}));           // a surrogate
  EXPECT_FALSE(looks_like_utf8({"张伟 \xf4\x90\x80\x80"}));       // beyond U+10FFFF
  EXPECT_FALSE(looks_like_utf8({"张伟 \xf5\x80\x80\x80"}));
  EXPECT_FALSE(looks_like_utf8({"张伟 \x80"}));
}

}  // namespace
}  // namespace quillmark
