// The class book's lookups by name and by number against a plain scan of the
// slots in use.
#include "records/class_book.h"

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
using testing::show;

// The slots that change_score_named gives the score `marker`, and how many
// of them were current.
struct matches {
  std::vector<int> slots;
  int current = 0;
  bool operator==(const matches&) const = default;
};

std::ostream& operator<<(std::ostream& out, const matches& m) {
  out << "current " << m.current << " slots";
  for (int slot : m.slots) out << " " << slot;
  return out;
}

matches named_by_book(class_book& book, const std::string& word, std::int32_t marker) {
  matches m;
  m.current = book.change_score_named(word.c_str(), marker);
  for (int i = 0; i < book.count(); ++i)
    if (book[i].score == marker) m.slots.push_back(i);
  return m;
}

matches scanned_by_name(const class_book& book, const std::string& word) {
  matches m;
  for (int i = 0; i < book.count(); ++i)
    if (std::strcmp(book[i].name, word.c_str()) == 0) {
      m.slots.push_back(i);
      m.current += book[i].active;
    }
  return m;
}

TEST(ClassBook, AppendStopsAtAHundredAndNeverTouchesTheSlotsAbove) {
  class_book book;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(book.append_line("A 1 2\n"), append_result::added) << i;
  EXPECT_EQ(book.append_line("B 3 4\n"), append_result::table_full);
  EXPECT_EQ(book.count(), 100);
  EXPECT_EQ(show(book[99]), "A|1|2|0|1");
  EXPECT_EQ(book.change_score_named("B", 7), 0);
  EXPECT_EQ(book.change_score_numbered(3, 7), 0);
}

TEST(ClassBook, AppendTellsWhenTheNameWasCut) {
  class_book book;
  EXPECT_EQ(book.append_line("ABCDEFGHIJK 1 2"), append_result::added);
  EXPECT_EQ(book.append_line("ABCDEFGHIJKL 1 2"), append_result::added_name_cut);
  EXPECT_EQ(show(book), "ABCDEFGHIJK|1|2|0|1\nABCDEFGHIJK|1|2|0|1\n");
}

TEST(ClassBook, NamedMatchesExactlyTheNamesThatStrcmpCallsEqual) {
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

  class_book book;
  for (const std::string& name : names) book.append_line((name + " 1 2\n").c_str());
  book.append_line(" \n");  // no fields: the name stays empty
  book.delete_named("AB");  // deleted records match too, and do not count

  std::int32_t marker = 1000;
  for (const std::string& word : words) {
    const matches expected = scanned_by_name(book, word);
    EXPECT_EQ(named_by_book(book, word, ++marker), expected) << word;
  }
}

// A full book of names alike in their first 8 bytes, and words alike in
// them too: each word finds its own name only, however the lookup hashes.
TEST(ClassBook, NamedComparesTheWholeName) {
  class_book book;
  for (int i = 0; i < 100; ++i)
    book.append_line(
        ("ABCDEFGH" + std::to_string(100 + i) + " " + std::to_string(i) + " 0").c_str());
  for (int i = 0; i < 900; ++i) {
    const std::string word = "ABCDEFGH" + std::to_string(100 + i);
    EXPECT_EQ(book.change_score_named(word.c_str(), 1), i < 100 ? 1 : 0) << word;
  }
}

// A name cut to 11 bytes is found by what was kept, never by the word it
// was cut from or any longer word.
TEST(ClassBook, ANameCutAtElevenBytesNeverMatchesALongerWord) {
  const struct {
    std::string line_name;
    std::string found_by;
    std::string not_found_by;
  } cases[] = {
      {"ABCDEFGHIJKL", "ABCDEFGHIJK", "ABCDEFGHIJKL"},
      {std::string(40, 'x'), std::string(11, 'x'), std::string(12, 'x')},
      {std::string(40, 'x'), std::string(11, 'x'), std::string(40, 'x')},
      {gbk("欧阳小明明明"), gbk("欧阳小明明"), gbk("欧阳小明明明")},
      {gbk("欧阳小明明明"), gbk("欧阳小明明"), gbk("欧阳小明明") + "\xd6"},
      {gbk("欧阳小明明") + "AB", gbk("欧阳小明明") + "A", gbk("欧阳小明明") + "AB"},
  };
  for (const auto& c : cases) {
    class_book book;
    ASSERT_EQ(book.append_line((c.line_name + " 1 2").c_str()), append_result::added_name_cut)
        << c.line_name;
    EXPECT_EQ(book.change_score_named(c.not_found_by.c_str(), 5), 0) << c.line_name;
    EXPECT_EQ(book.delete_named(c.not_found_by.c_str()), 0) << c.line_name;
    EXPECT_EQ(book[0].score, 2) << c.line_name;
    EXPECT_EQ(book.change_score_named(c.found_by.c_str(), 5), 1) << c.line_name;
    EXPECT_EQ(show(book[0]), c.found_by + "|1|5|0|1") << c.line_name;
  }
}

// Each slot that a change or a deletion alters is an edit, which the session
// counts as unsaved; one that it leaves as it was is none.
TEST(ClassBook, ChangesAndDeletesReachDeletedRecordsButCountOnlyCurrentOnes) {
  class_book book;
  for (const char* line : {"A 7 1", "B 7 2", "A 8 3", "C 7 4"}) book.append_line(line);
  const struct {
    const char* what;
    int (*op)(class_book&);
    int current;
    std::uint32_t edits;  // slots altered
    const char* table;
  } steps[] = {
      {"score of 7", [](class_book& b) { return b.change_score_numbered(7, 60); }, 3, 3,
       "A|7|60|0|1\nB|7|60|0|1\nA|8|3|0|1\nC|7|60|0|1\n"},
      {"delete A", [](class_book& b) { return b.delete_named("A"); }, 2, 2,
       "A|7|60|0|0\nB|7|60|0|1\nA|8|3|0|0\nC|7|60|0|1\n"},
      // The deleted A in slot 0 no longer counts, and still takes the score.
      {"score of 7 again", [](class_book& b) { return b.change_score_numbered(7, 61); }, 2, 3,
       "A|7|61|0|0\nB|7|61|0|1\nA|8|3|0|0\nC|7|61|0|1\n"},
      {"score of A", [](class_book& b) { return b.change_score_named("A", 9); }, 0, 2,
       "A|7|9|0|0\nB|7|61|0|1\nA|8|9|0|0\nC|7|61|0|1\n"},
      {"delete A again", [](class_book& b) { return b.delete_named("A"); }, 0, 0,
       "A|7|9|0|0\nB|7|61|0|1\nA|8|9|0|0\nC|7|61|0|1\n"},
      {"delete 7", [](class_book& b) { return b.delete_numbered(7); }, 2, 2,
       "A|7|9|0|0\nB|7|61|0|0\nA|8|9|0|0\nC|7|61|0|0\n"},
      {"delete 9", [](class_book& b) { return b.delete_numbered(9); }, 0, 0,
       "A|7|9|0|0\nB|7|61|0|0\nA|8|9|0|0\nC|7|61|0|0\n"},
  };
  for (const auto& step : steps) {
    const std::uint32_t before = book.edits();
    EXPECT_EQ(step.op(book), step.current) << step.what;
    EXPECT_EQ(book.edits() - before, step.edits) << step.what;
    EXPECT_EQ(show(book), step.table) << step.what;
  }
}

TEST(ClassBook, ForEachCurrentVisitsTheCurrentRecordsInTableOrder) {
  class_book book;
  for (const char* line : {"A 1001 90\n", "B 1002 80\n", "A 1003 70\n", "C 1002 60\n"})
    book.append_line(line);
  book.delete_numbered(1003);
  std::string visited;
  book.for_each_current([&](const student& s) { visited += show(s) + "\n"; });
  EXPECT_EQ(visited, "A|1001|90|0|1\nB|1002|80|0|1\nC|1002|60|0|1\n");
}

TEST(ClassBook, KeepsEachHeadWithZeroBytesToItsRoomAndWhetherItsNameHoldsAControlByte) {
  const struct {
    std::string line;
    std::string head;
    bool control;
  } cases[] = {
      {"A 1001 90\n", "A 1001 ", false},
      {"ABCDEFGHIJK -2147483648 1\n", "ABCDEFGHIJK -2147483648 ", false},
      {gbk("张伟") + " 20260001 7", gbk("张伟") + " 20260001 ", false},
      {"\x01"
       "B 0 5",
       "\x01"
       "B 0 ",
       true},
      {"C\x7f 12 5", "C\x7f 12 ", true},
      {"D\x1f -3 5", "D\x1f -3 ", true},
      {"\x80\xff 3 5", "\x80\xff 3 ", false},
  };
  class_book book;
  for (const auto& c : cases) book.append_line(c.line.c_str());
  for (int slot = 0; slot < book.count(); ++slot) {
    const auto& c = cases[slot];
    const std::string_view head = book.head(slot);
    EXPECT_EQ(head, c.head) << c.line;
    EXPECT_EQ(std::string(head.data(), head_room),
              c.head + std::string(head_room - c.head.size(), '\0'))
        << c.line;
    EXPECT_EQ(book.name_has_control_bytes(slot), c.control) << c.line;
  }
}

// Random books of repeated names and numbers, changed and deleted between
// the appends as the modes change them, against a model that scans.
TEST(ClassBook, DoesWhatAScanDoesOnRandomBooks) {
  const std::string names[] = {"A",   "B", "AB", "ABCDEFGHIJK",  gbk("张伟"), gbk("欧阳小明明"),
                               "ESC", "",  "C",  "ABCDEFGHIJKL", gbk("张")};
  const std::int32_t numbers[] = {0, 1, -1, 1001, 20260001, INT32_MIN, INT32_MAX, 2, 1002};
  constexpr std::uint32_t present_names = 7, present_numbers = 7;  // the others are never added
  testing::sequence seq{7};
  for (int round = 0; round < 200; ++round) {
    class_book book;
    std::vector<student> model;
    const int size = static_cast<int>(seq.next(table_size + 1));
    while (book.count() < size) {
      const std::string& name = names[seq.next(present_names)];
      const std::int32_t number = numbers[seq.next(present_numbers)];
      book.append_line((name + " " + std::to_string(number) + " 50").c_str());
      model.push_back(student{});
      name.copy(model.back().name, name.size());
      model.back().number = number;
      model.back().score = 50;
      model.back().active = 1;
      // Each operation between the appends, on keys present or absent.
      const std::string& word = names[seq.next(std::size(names))];
      const std::int32_t key = numbers[seq.next(std::size(numbers))];
      const auto score = static_cast<std::int32_t>(seq.next(100));
      const std::uint32_t op = seq.next(5);
      int current = 0;
      for (student& s : model) {
        if (op == 0 || op == 2 ? std::strcmp(s.name, word.c_str()) != 0 : s.number != key) continue;
        current += s.active;
        if (op < 2)
          s.score = score;
        else if (op < 4)
          s.active = 0;
      }
      const int got = op == 0   ? book.change_score_named(word.c_str(), score)
                      : op == 1 ? book.change_score_numbered(key, score)
                      : op == 2 ? book.delete_named(word.c_str())
                      : op == 3 ? book.delete_numbered(key)
                                : current;
      std::string expected;
      for (const student& s : model) expected += show(s) + "\n";
      ASSERT_EQ(got, current) << "round " << round << " count " << book.count() << " op " << op
                              << " " << word << " " << key;
      ASSERT_EQ(show(book), expected)
          << "round " << round << " op " << op << " " << word << " " << key;
    }
  }
}

}  // namespace
}  // namespace quillmark
