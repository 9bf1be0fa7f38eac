// The full edition's command loop driven with input in memory: which modes a
// command line runs, and what a mode leaves in the shared buffer for the
// loop's later tests.
#include "console/command_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/grade_report.h"

#include "tests/console_streams.h"
#include "tests/gbk.h"
#include "tests/report_text.h"
#include "tests/table_text.h"

namespace quillmark {
namespace {

using testing::gbk;
using testing::menu_lines;
namespace utf8 = testing::utf8;

// Slots 0 .. count()-1 of `book`, one record a line.
std::string show(const class_book& book) {
  std::string text;
  for (int i = 0; i < book.count(); ++i) text += testing::show(book[i]) + "\n";
  return text;
}

// A mode that ends at the end of input leaves its last line in the buffer;
// the tests for the commands after its own, in the order a, b, c, d, look at
// that line in the same pass. A mode ended by the ESC line leaves "ESC",
// which none of them matches.
TEST(CommandLoop, AModeEndedByEndOfInputLeavesItsLastLineForTheLaterTests) {
  const struct {
    std::string input;     // UTF-8
    std::string out;       // UTF-8, between the first menu and the last
    std::string table;     // afterwards
    std::string err = "";  // UTF-8
  } cases[] = {
      {"a\nb 1 2", std::string(utf8::add_prompt) + utf8::change_prompt + utf8::change_done,
       "b|1|2|0|1\n"},
      {"a\nc 1 40",
       utf8::add_prompt + testing::report_utf8({"", "", "", "c 1 40\n"},
                                               {"0.000", "40.000", "40.000", "40.000"},
                                               "c 1 40 排名:1\n"),
       "c|1|40|1|1\n"},
      {"a\nd 1 2", std::string(utf8::add_prompt) + utf8::delete_prompt + utf8::delete_done,
       "d|1|2|0|1\n"},
      // Change mode leaves its last mode line, and delete mode runs after it.
      {"b\nd",
       std::string(utf8::change_prompt) + utf8::change_done + utf8::delete_prompt +
           utf8::delete_done,
       "", "请先单独输入一行“姓名”或“学号”，输入ESC结束\n"},
      // No test comes twice or looks back: a line starting with a does not
      // start add mode again, and one starting with e does not end the loop.
      {"a\na 1 2", utf8::add_prompt, "a|1|2|0|1\n"},
      {"a\ne 1 2", utf8::add_prompt, "e|1|2|0|1\n"},
      {"a\nb 1 2\nESC\n", utf8::add_prompt, "b|1|2|0|1\n"},
  };
  for (const auto& c : cases) {
    class_book book;
    const auto t = testing::with_console(gbk(c.input), [&](console io) { command_loop(book, io); });
    EXPECT_EQ(t.out, menu_lines() + gbk(c.out) + menu_lines()) << c.input;
    EXPECT_EQ(t.err, gbk(c.err)) << c.input;
    EXPECT_EQ(show(book), gbk(c.table)) << c.input;
  }
}

// Lines that start no mode each bring the menu back, however many come in a
// row, and the mode after them gets its own lines.
TEST(CommandLoop, ShowsTheMenuAgainForEachLineThatStartsNoMode) {
  std::string plain, menus;
  for (int i = 0; i < 300; ++i) {
    plain += i % 3 == 0 ? "x\n" : i % 3 == 1 ? "B 1 2\n" : "\n";
    menus += menu_lines();
  }
  class_book book;
  const auto t = testing::with_console(plain + "a\nn 1 2\nESC\n" + plain + "e\nx\n",
                                       [&](console io) { command_loop(book, io); });
  EXPECT_EQ(t.out, menu_lines() + menus + gbk(utf8::add_prompt) + menu_lines() + menus);
  EXPECT_EQ(t.unread, "x\n");
  EXPECT_EQ(show(book), "n|1|2|0|1\n");
}

TEST(CommandLoop, RunsOfLinesThatStartNoModeEndWithTheLastOneInTheBuffer) {
  // Lines of every length up to 40 bytes, some made of bytes next to the line
  // break's, in runs longer than one answer takes, between modes and at the
  // end; read in pieces of every kind, and through buffers of a few sizes.
  std::vector<std::string> lines;
  for (int length = 0; length <= 40; ++length)
    for (const char filler : {'x', '\x0b', '\x8a', '\0'})
      lines.push_back(
          length == 0 ? "" : "z" + std::string(static_cast<std::size_t>(length - 1), filler));
  std::string idle, menus;
  for (const std::string& line : lines) {
    idle += line + "\n";
    menus += menu_lines();
  }
  // Fifteen bytes and the line break: the last 16 bytes of the input, taken in the run.
  const std::string last = "q1234567890abcd";
  const std::string input = idle + "a\nn 1 2\nESC\n" + idle + "c\n" + idle + last + "\n";
  class_book expected_book;
  expected_book.append_line("n 1 2");
  const std::string expected =
      menu_lines() + menus + gbk(utf8::add_prompt) + menu_lines() + menus +
      testing::with_console("", [&](console io) { grade_report(expected_book, io.out); }).out +
      menu_lines() + menus + menu_lines();
  for (const std::size_t chunk : {0u, 1u, 15u, 16u, 100u})
    for (const std::size_t buffer : {256u, 4096u, 65536u}) {
      class_book book;
      const auto t = testing::with_console(
          input, [&](console io) { command_loop(book, io); }, chunk, buffer);
      EXPECT_TRUE(t.out == expected) << chunk << " " << buffer;
      EXPECT_EQ(std::string(book.line_buffer, last.size() + 1), last + '\0')
          << chunk << " " << buffer;
    }
}

}  // namespace
}  // namespace quillmark
