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
  EXPECT_EQ(r.t.err, "");
  EXPECT_EQ(r.table, "A|1001|60|0|1\n");
  // "e" ends the loop at once: the line after it stays unread.
  EXPECT_EQ(r.t.unread, testing::gbk("c\n"));
}

TEST(BasicCommandLoop, PassesOverEveryOtherCommandLineInSilence) {
  const char* const inputs[] = {
      "\n",   "c\n",   "d\n",      "x\n",    "E\n",   "A\n",         "B\n",
      " a\n", "cab\n", "delete\n", "学号\n", "ESC\n", "c\nd\nx\n\n",
  };
  for (const char* input : inputs) {
    const basic_run r = run_basic(input, "A 1 90\nB 2 40\n");
    EXPECT_EQ(r.t.out, testing::menu_lines()) << input;
    EXPECT_EQ(r.t.err, "") << input;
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
