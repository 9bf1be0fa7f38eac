#include <gtest/gtest.h>

#include <string>

#include "basic/basic_command_loop.h"
#include "tests/console_streams.h"
#include "tests/gbk.h"
#include "tests/table_text.h"

namespace quillmark {
namespace {

struct basic_run {
  testing::transcript t;
  std::string table;
};

// Runs the basic loop on `input` (UTF-8, fed as GBK) over a book that holds
// `lines` (UTF-8) first.
basic_run run_basic(const std::string& input, const std::string& lines = "") {
  class_book book;
  const std::string gbk_lines = testing::gbk(lines);
  for (std::size_t start = 0; start < gbk_lines.size();) {
    const std::size_t end = gbk_lines.find('\n', start);
    book.append_line(gbk_lines.substr(start, end - start).c_str());
    start = end + 1;
  }
  basic_run r;
  r.t =
      testing::with_console(testing::gbk(input), [&](console io) { basic_command_loop(book, io); });
  for (int i = 0; i < book.count(); ++i) r.table += testing::show(book[i]) + "\n";
  return r;
}

TEST(BasicCommandLoop, AddsThenChangesWithTheMenuShownOnce) {
  const basic_run r = run_basic("a\nA 1001 95\nESC\nb\n学号\n1001 60\nESC\ne\nc\n");
  EXPECT_EQ(r.t.out, testing::menu_lines() + testing::add_prompt() + testing::change_prompt() +
                         testing::gbk(testing::utf8::change_number_prompt) +
                         testing::gbk(testing::utf8::change_done));
  EXPECT_EQ(r.t.err, testing::gbk("已修改: A 1001 60\n"));
  EXPECT_EQ(r.table, "A|1001|60|0|1\n");
  // "e" ends the loop at once: the line after it stays unread.
  EXPECT_EQ(r.t.unread, testing::gbk("c\n"));
}

TEST(BasicCommandLoop, PassesOverEveryOtherCommandLineWithAWordOnlyForTheReportAndDeleting) {
  const std::string only_add_change =
      testing::gbk("quillmark-basic只能添加(a)和修改(b)成绩；报告和删除请用quillmark\n");
  const struct {
    const char* input;
    int words;  // how many times the edition says it has no c or d
  } cases[] = {
      {"\n", 0},     {"c\n", 1},   {"d\n", 1},  {"x\n", 0},    {"E\n", 0},
      {"A\n", 0},    {"B\n", 0},   {" a\n", 0}, {"cab\n", 1},  {"delete\n", 1},
      {"学号\n", 0}, {"ESC\n", 0}, {" c\n", 0}, {"C\nD\n", 0}, {"c\nd\nx\n\n", 2},
  };
  for (const auto& c : cases) {
    const char* input = c.input;
    const basic_run r = run_basic(input, "A 1 90\nB 2 40\n");
    EXPECT_EQ(r.t.out, testing::menu_lines()) << input;
    std::string err;
    for (int i = 0; i < c.words; ++i) err += only_add_change;
    EXPECT_EQ(r.t.err, err) << input;
    EXPECT_EQ(r.table, "A|1|90|0|1\nB|2|40|0|1\n") << input;
    EXPECT_EQ(r.t.unread, "") << input;
  }
}

TEST(BasicCommandLoop, EndsOnAnyLineBeginningWithLowerCaseE) {
  for (const char* input : {"e\na\n", "exit\na\n", "e \na\n"}) {
    const basic_run r = run_basic(input);
    EXPECT_EQ(r.t.out, testing::menu_lines()) << input;
    EXPECT_EQ(r.t.unread, "a\n") << input;
  }
}

TEST(BasicCommandLoop, ReturnsAtTheEndOfInputKeepingWhatWasAdded) {
  const basic_run r = run_basic("a\n李雷 7 88\n");
  EXPECT_EQ(r.t.out, testing::menu_lines() + testing::add_prompt());
  EXPECT_EQ(r.table, testing::gbk("李雷|7|88|0|1\n"));
}

TEST(BasicCommandLoop, RunsChangeModeWhenAddModeEndsAtTheEndOfInputOnALineBeginningWithB) {
  // Add mode leaves its last line in the shared buffer, and the test for "b"
  // looks at it, as in the full edition.
  const basic_run r = run_basic("a\nb 1 2\n", "b 1 50\n");
  EXPECT_EQ(r.t.out, testing::menu_lines() + testing::add_prompt() + testing::change_prompt() +
                         testing::gbk(testing::utf8::change_done));
  EXPECT_EQ(r.table, "b|1|50|0|1\nb|1|2|0|1\n");
}

}  // namespace
}  // namespace quillmark
