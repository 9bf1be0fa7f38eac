// Lookups by name and by number against a plain scan of the slots in use.
#include "records/student_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/gbk.h"
#include "tests/sequence.h"
#include "tests/table_text.h"

namespace quillmark {
namespace {

using testing::gbk;

std::vector<int> named_slots(student_table& a, int count, const std::string& word) {
  std::vector<int> slots;
  for_each_named(a, count, word.c_str(), [&](student& s) { slots.push_back(int(&s - a)); });
  return slots;
}

std::vector<int> numbered_slots(student_table& a, int count, std::int32_t number) {
  std::vector<int> slots;
  for_each_numbered(a, count, number, [&](student& s) { slots.push_back(int(&s - a)); });
  return slots;
}

std::vector<int> scanned_by_name(const student_table& a, int count, const std::string& word) {
  std::vector<int> slots;
  for (int i = 0; i < count; ++i)
    if (std::strcmp(a[i].name, word.c_str()) == 0) slots.push_back(i);
  return slots;
}

std::vector<int> scanned_by_number(const student_table& a, int count, std::int32_t number) {
  std::vector<int> slots;
  for (int i = 0; i < count; ++i)
    if (a[i].number == number) slots.push_back(i);
  return slots;
}

TEST(ForEachNamed, MatchesExactlyTheNamesThatStrcmpCallsEqual) {
  // Names that share a beginning, also of 8 bytes or more, so a comparison
  // that looks at part of the name finds too much.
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
  append_line(a, count, " \n");  // no fields: the name stays empty
  a[1].active = 0;               // deleted records match too

  for (const std::string& word : words)
    EXPECT_EQ(named_slots(a, count, word), scanned_by_name(a, count, word)) << word;
}

TEST(StudentIndex, FindsWhatAScanFindsOnRandomTablesWithDeletes) {
  const std::string names[] = {"A",  "B", "AB", "ABCDEFGHIJK", gbk("张伟"), gbk("欧阳小明明"),
                               "ESC"};
  const std::int32_t numbers[] = {0, 1, -1, 1001, 20260001, INT32_MIN, INT32_MAX};
  const std::string absent_names[] = {"C", "ABCDEFGHIJKL", gbk("张"), ""};
  const std::int32_t absent_numbers[] = {2, 1002, -2};
  testing::sequence seq{7};
  for (int round = 0; round < 200; ++round) {
    student_table a{};
    const int size = static_cast<int>(seq.next(table_size + 1));
    int count = 0;
    while (count < size) {
      const std::string line = names[seq.next(std::size(names))] + " " +
                               std::to_string(numbers[seq.next(std::size(numbers))]) + " 50";
      append_line(a, count, line.c_str());
      // Deletes and score changes between the appends, as the modes make
      // them; a deleted record is still found.
      if (seq.next(4) == 0) a[seq.next(static_cast<std::uint32_t>(count))].active = 0;
      if (seq.next(4) == 0) a[seq.next(static_cast<std::uint32_t>(count))].score = 7;
      // Lookups between the appends too: each append must reach the index.
      if (seq.next(3) == 0) {
        const std::string& name = names[seq.next(std::size(names))];
        ASSERT_EQ(named_slots(a, count, name), scanned_by_name(a, count, name))
            << "round " << round << " count " << count << " " << name;
      }
    }
    for (const std::string& name : names)
      ASSERT_EQ(named_slots(a, count, name), scanned_by_name(a, count, name))
          << "round " << round << " " << name;
    for (const std::string& name : absent_names)
      ASSERT_EQ(named_slots(a, count, name), std::vector<int>{}) << "round " << round << name;
    for (std::int32_t number : numbers)
      ASSERT_EQ(numbered_slots(a, count, number), scanned_by_number(a, count, number))
          << "round " << round << " " << number;
    for (std::int32_t number : absent_numbers)
      ASSERT_EQ(numbered_slots(a, count, number), std::vector<int>{})
          << "round " << round << " " << number;
  }
}

TEST(StudentIndex, KeepsTwoTablesApartAndSeesATableBuiltAgainInThePlaceOfAnother) {
  student_table x{}, y{};
  int x_count = 0, y_count = 0;
  for (const char* line : {"A 1 90", "B 2 80", "A 3 70"}) append_line(x, x_count, line);
  for (const char* line : {"B 1 90", "A 2 80"}) append_line(y, y_count, line);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(named_slots(x, x_count, "A"), (std::vector<int>{0, 2})) << round;
    EXPECT_EQ(named_slots(y, y_count, "A"), (std::vector<int>{1})) << round;
    EXPECT_EQ(numbered_slots(x, x_count, 2), (std::vector<int>{1})) << round;
    EXPECT_EQ(numbered_slots(y, y_count, 2), (std::vector<int>{1})) << round;
    // Fewer slots of the same table: the slots past the count are not found.
    EXPECT_EQ(named_slots(x, 2, "A"), (std::vector<int>{0})) << round;
  }
  // The same array filled again from slot 0, as a new table at the address
  // of an old one: the old records are not found.
  std::memset(x, 0, sizeof x);
  x_count = 0;
  for (const char* line : {"C 1 90", "A 3 80", "D 2 70"}) append_line(x, x_count, line);
  EXPECT_EQ(named_slots(x, x_count, "A"), (std::vector<int>{1}));
  EXPECT_EQ(named_slots(x, x_count, "B"), (std::vector<int>{}));
  EXPECT_EQ(numbered_slots(x, x_count, 2), (std::vector<int>{2}));
}

TEST(StudentIndex, AVisitMayChangeTheScoreOrDeletionOfItsRecord) {
  student_table a{};
  int count = 0;
  for (const char* line : {"A 7 1", "B 7 2", "A 8 3", "C 7 4"}) append_line(a, count, line);
  for_each_numbered(a, count, 7, [](student& s) { s.score = 60; });
  for_each_named(a, count, "A", [](student& s) { s.active = 0; });
  EXPECT_EQ(testing::show(a, count), "A|7|60|0|0\nB|7|60|0|1\nA|8|3|0|0\nC|7|60|0|1\n");
  // Each visit counts the records that were current when it came to them:
  // the deleted A in slot 0 no longer counts.
  EXPECT_EQ(for_each_numbered(a, count, 7, [](student&) {}), 2);
  EXPECT_EQ(for_each_named(a, count, "A", [](student& s) { s.active = 1; }), 0);
  EXPECT_EQ(for_each_named(a, count, "A", [](student&) {}), 2);
}

}  // namespace
}  // namespace quillmark
