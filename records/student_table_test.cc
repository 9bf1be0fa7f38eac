#include "records/student_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/class_book.h"
#include "tests/gbk.h"
#include "tests/table_text.h"

namespace quillmark {
namespace {

using testing::gbk;
using testing::show;

TEST(ParseRecord, FollowsPercentSSpaceDSpaceD) {
  const struct {
    const char* line;
    const char* record;  // name|number|score|rank|active
  } cases[] = {
      {"A 1001 95\n", "A|1001|95|0|1"},
      {"A 1001 95", "A|1001|95|0|1"},
      {"", "|0|0|0|1"},
      {"\n", "|0|0|0|1"},
      {"   \t \r\n", "|0|0|0|1"},
      {"A x 95\n", "A|0|0|0|1"},
      {"A 1001\n", "A|1001|0|0|1"},
      {"A 1001 95 extra words\n", "A|1001|95|0|1"},
      {"  A \t 1001\t\t 95  \r\n", "A|1001|95|0|1"},
      {"A -7 +8\n", "A|-7|8|0|1"},
      {"A 1001 95.5\n", "A|1001|95|0|1"},
      {"A 1001x 95\n", "A|1001|0|0|1"},
      {"A - 95\n", "A|0|0|0|1"},
      {"A 0001001 095\n", "A|1001|95|0|1"},
      {"ESC\n", "ESC|0|0|0|1"},
      // 32-bit limits: the largest values convert, one beyond them does not.
      {"A 2147483647 -2147483648\n", "A|2147483647|-2147483648|0|1"},
      {"A 2147483648 95\n", "A|0|0|0|1"},
      {"A 1 -2147483649\n", "A|1|0|0|1"},
      {"A 1 99999999999999999999999999\n", "A|1|0|0|1"},
      // Digits that go on after -2147483648 (a fuzz find).
      {"A -21474836480 95\n", "A|0|0|0|1"},
      {"A 1 -2147483648000\n", "A|1|0|0|1"},
  };
  for (const auto& c : cases) {
    class_book book;
    book.append_line(c.line);
    EXPECT_EQ(book.count(), 1) << c.line;
    EXPECT_EQ(show(book[0]), c.record) << c.line;
  }
}

TEST(ParseRecord, CutsLongNamesWithoutSplittingACharacter) {
  const struct {
    std::string name;
    std::string kept;
    bool cut;
  } cases[] = {
      {"ABCDEFGHIJK", "ABCDEFGHIJK", false},
      {"ABCDEFGHIJKL", "ABCDEFGHIJK", true},
      {gbk("欧阳小明") + "A", gbk("欧阳小明") + "A", false},      // 9 bytes
      {gbk("欧阳小明明"), gbk("欧阳小明明"), false},              // 10 bytes
      {gbk("欧阳小明明") + "A", gbk("欧阳小明明") + "A", false},  // 11 bytes
      {gbk("欧阳小明明明") + "A", gbk("欧阳小明明"), true},       // 13 bytes: never 12, never half
      {"A" + gbk("欧阳小明明明"), "A" + gbk("欧阳小明明"), true},
      {std::string(500, 'x'), std::string(11, 'x'), true},
  };
  for (const auto& c : cases) {
    student s{};
    const std::string line = c.name + " 1 2\n";
    EXPECT_EQ(parse_record(line.c_str(), s), c.cut) << c.name;
    EXPECT_EQ(std::string(s.name), c.kept) << c.name;
    EXPECT_EQ(s.number, 1) << c.name;
    EXPECT_EQ(s.score, 2) << c.name;
  }
}

// 0x81 and 0xFE are the first and last bytes that start a two-byte GBK
// character; 0x80 and 0xFF, just outside, are single bytes. A name cut at
// 11 bytes keeps a single byte in its 11th place but never the first half
// of a character.
TEST(ParseRecord, CutsAtTheEdgesOfTheLeadByteRange) {
  const std::string ten(10, 'A');
  const struct {
    std::string name;
    std::size_t kept;  // bytes of the name kept
  } cases[] = {
      {ten + "\x81\x40", 10},
      {ten + "\xfe\x40", 10},
      {ten + "\x80" + "B", 11},
      {ten + "\xff" + "B", 11},
      {std::string(12, '\x81'), 10},  // 0x81 also ends a character
      {std::string(12, '\xfe'), 10},
      {std::string(12, '\x80'), 11},
      {std::string(12, '\xff'), 11},
      {"\x81\x80\x81\x80\x81\x80\x81\x80\x81\x80\x81\x80", 10},  // 0x80 ends a character
      {"\xfe\xff\xfe\xff\xfe\xff\xfe\xff\xfe\xff\xfe\xff", 10},
      {gbk("欧阳小明明") + "\x80" + "B", 11},
      {gbk("欧阳小明明") + "\xff" + "B", 11},
      {gbk("欧阳小明明") + "\x81\x40", 10},
      {gbk("欧阳小明明") + "\xfe\x40", 10},
  };
  for (const auto& c : cases) {
    student s{};
    const std::string line = c.name + " 1 2\n";
    std::string shown;
    for (const char byte : c.name) {
      const auto b = static_cast<unsigned char>(byte);
      shown += {' ', "0123456789abcdef"[b >> 4], "0123456789abcdef"[b & 15]};
    }
    EXPECT_TRUE(parse_record(line.c_str(), s)) << shown;
    EXPECT_EQ(std::string(s.name), c.name.substr(0, c.kept)) << shown;
    EXPECT_EQ(s.number, 1) << shown;
  }
}

TEST(ParseRecord, FillsTheRestOfTheNameFieldWithZeroBytes) {
  // A record parsed over one with a longer name keeps none of its bytes.
  student s{};
  parse_record("ABCDEFGHIJK 1 2\n", s);
  parse_record("AB 3 4\n", s);
  const char expected[sizeof s.name] = {'A', 'B'};
  EXPECT_EQ(std::memcmp(s.name, expected, sizeof s.name), 0);
}

}  // namespace
}  // namespace quillmark
