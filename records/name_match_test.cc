// Matching by name compares whole name fields, which holds only while every
// name is followed by zero bytes to the end of its field.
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
  const std::vector<std::string> names = {
      "A",   "AB", "ABC", "", "ABCDEFGHIJK", gbk("张伟"), gbk("张伟伟"), gbk("欧阳小明明") + "A",
      "ESC", "a",  "A"};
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
