#include "records/student_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/student_index.h"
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
    student_table a{};
    int count = 0;
    append_line(a, count, c.line);
    EXPECT_EQ(count, 1) << c.line;
    EXPECT_EQ(show(a[0]), c.record) << c.line;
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

TEST(AppendLine, StopsAtAHundredAndNeverTouchesTheSlotsAbove) {
  student_table a{};
  int count = 0;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(append_line(a, count, "A 1 2\n"), append_result::added);
  EXPECT_EQ(append_line(a, count, "B 3 4\n"), append_result::table_full);
  EXPECT_EQ(count, 100);
  EXPECT_STREQ(a[99].name, "A");
}

TEST(Visits, MatchEverySlotInUseIncludingDeletedOnes) {
  student_table a{};
  int count = 0;
  for (const char* line : {"A 1001 90\n", "B 1002 80\n", "A 1003 70\n", "C 1002 60\n"})
    append_line(a, count, line);
  a[2].active = 0;
  int named = 0, numbered = 0, current = 0;
  for_each_named(a, count, "A", [&](student&) { ++named; });
  for_each_numbered(a, count, 1002, [&](student&) { ++numbered; });
  for_each_current(a, count, [&](student&) { ++current; });
  EXPECT_EQ(named, 2);
  EXPECT_EQ(numbered, 2);
  EXPECT_EQ(current, 3);
  // A visit never looks past the slots in use, where the empty names live.
  int empty = 0;
  for_each_named(a, count, "", [&](student&) { ++empty; });
  EXPECT_EQ(empty, 0);
}

TEST(ParseRecord, FillsTheRestOfTheNameFieldWithZeroBytes) {
  // A record parsed over one with a longer name keeps none of its bytes, so
  // a whole-field comparison still finds it.
  student s{};
  parse_record("ABCDEFGHIJK 1 2\n", s);
  parse_record("AB 3 4\n", s);
  const char expected[sizeof s.name] = {'A', 'B'};
  EXPECT_EQ(std::memcmp(s.name, expected, sizeof s.name), 0);

  student_table a{};
  a[0] = s;
  int visits = 0;
  for_each_named(a, 1, "AB", [&](student&) { ++visits; });
  EXPECT_EQ(visits, 1);
}

}  // namespace
}  // namespace quillmark
