// Lookups by name and by number against a plain scan. Matching by name
// compares whole name fields, which is right only while every name is
// followed by zero bytes to the end of its field; slots are tested in blocks
// of four, so a match must be found in every place of a block and in the
// slots after the last whole block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/student_table.h"
#include "tests/gbk.h"

namespace quillmark {
namespace {

using testing::gbk;

TEST(ForEachNamed, MatchesExactlyTheNamesThatStrcmpCallsEqual) {
  // Names that share a beginning, also of 8 bytes or more, so a comparison
  // that looks at part of the field finds too much.
  const std::vector<std::string> names = {"A",
                                          "AB",
                                          "ABC",
                                          "",
                                          "ABCDEFGHIJK",
                                          "ABCDEFGHXYZ",
                                          "ABCDEFGH",
                                          gbk("张伟"),
                                          gbk("张伟伟"),
                                          gbk("欧阳小明"),
                                          gbk("欧阳小明明"),
                                          gbk("欧阳小明明") + "A",
                                          "ESC",
                                          "a",
                                          "A"};
  std::vector<std::string> words = names;
  words.insert(words.end(), {"ABCDEFGHIJKL", "ABCDEFGHIJKLMNOP", "B", gbk("张"),
                             gbk("欧阳小明明") + "AB", "ESC\n", std::string(999, 'A')});

  student_table a{};
  int count = 0;
  for (const std::string& name : names) append_line(a, count, (name + " 1 2\n").c_str());
  a[1].active = 0;  // deleted records match too

  for (const std::string& word : words) {
    std::vector<int> matched, expected;
    for_each_named(a, count, word.c_str(), [&](student& s) { matched.push_back(int(&s - a)); });
    for (int i = 0; i < count; ++i)
      if (std::strcmp(a[i].name, word.c_str()) == 0) expected.push_back(i);
    EXPECT_EQ(matched, expected) << word;
  }
}

TEST(ForEachNumbered, VisitsEveryMatchInTableOrderWhereverItStands) {
  for (int count = 0; count <= 13; ++count)
    for (int pattern = 0; pattern<(1 << count); pattern += count> 6 ? 37 : 1) {
      // Slot i holds number 7 when bit i of the pattern is set, else i + 100.
      student_table a{};
      for (int i = 0; i < count; ++i) a[i].number = (pattern >> i & 1) ? 7 : i + 100;
      std::vector<int> visited, expected;
      for_each_numbered(a, count, 7, [&](student& s) {
        visited.push_back(int(&s - a));
        s.score = 1;  // a visit may change the record it is given
      });
      for (int i = 0; i < count; ++i)
        if (pattern >> i & 1) expected.push_back(i);
      ASSERT_EQ(visited, expected) << count << " " << pattern;
      for (int i = 0; i < table_size; ++i)
        ASSERT_EQ(a[i].score, i < count && (pattern >> i & 1) ? 1 : 0) << i;
    }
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
