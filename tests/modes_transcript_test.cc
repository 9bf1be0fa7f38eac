// The real quillmark in a fresh folder: the dialogues of add, change and
// delete mode typed on standard input, compared byte for byte with what the
// program prints and the datain.txt it leaves.
#include <gtest/gtest.h>

#include <string>

#include "tests/gbk.h"
#include "tests/report_text.h"
#include "tests/run_program.h"

namespace quillmark {
namespace {

using testing::gbk;

// Every expected screen starts with the load message and the menu and ends
// with the save confirmation; `middle` (UTF-8) is what comes between, where
// M stands for the menu.
std::string screen(const std::string& middle) {
  std::string out = testing::load_done() + testing::menu_lines();
  std::string::size_type from = 0;
  for (std::string::size_type at; (at = middle.find("M", from)) != std::string::npos; from = at + 1)
    out += gbk(middle.substr(from, at - from)) + testing::menu_lines();
  return out + gbk(middle.substr(from)) + testing::saved();
}

using testing::utf8::add_prompt;
using testing::utf8::change_done;
using testing::utf8::change_name_prompt;
using testing::utf8::change_number_prompt;
using testing::utf8::change_prompt;
using testing::utf8::delete_done;
using testing::utf8::delete_number_prompt;
using testing::utf8::delete_prompt;

// Two records share the name A and two the number 1002.
constexpr const char* four = "A 1001 95\nB 1002 58\nA 1003 70\nC 1002 80\n";

struct transcript_case {
  std::string datain;  // UTF-8, before the run
  std::string input;   // UTF-8
  std::string middle;  // for screen()
  std::string saved;   // UTF-8, datain.txt afterwards
  std::string err = "";
};

void check(const transcript_case& c) {
  testing::scratch_dir dir;
  testing::write_file(dir.file("datain.txt"), gbk(c.datain));
  const auto r = testing::run_program(testing::full_binary, dir.path(), gbk(c.input));
  EXPECT_EQ(r.out, screen(c.middle)) << c.input;
  EXPECT_EQ(r.err, gbk(c.err)) << c.input;
  EXPECT_EQ(r.status, 0) << c.input;
  EXPECT_EQ(testing::read_file(dir.file("datain.txt")), gbk(c.saved)) << c.input;
}

TEST(ModesTranscript, EachModeCarriesOutItsDialogueAndTheSaveWritesTheResult) {
  const transcript_case cases[] = {
      {"张三 1000 77\n", "a\nA 1001 95\nB 1002 58\nESC\ne\n", std::string(add_prompt) + "M",
       "张三 1000 77\nA 1001 95\nB 1002 58\n"},
      {four, "b\n姓名\nA 88\n学号\n1002 75\nESC\ne\n",
       std::string(change_prompt) + change_name_prompt + change_number_prompt + change_done + "M",
       "A 1001 88\nB 1002 75\nA 1003 88\nC 1002 75\n",
       "共有2名学生符合，均已修改\n共有2名学生符合，均已修改\n"},
      {four, "d\n学号\n1002\nESC\ne\n",
       std::string(delete_prompt) + delete_number_prompt + delete_done + "M",
       "A 1001 95\nA 1003 70\n", "共有2名学生符合，均已删除\n"},
      // One mode after another in the same run.
      {four, "d\n学号\n1002\nESC\na\nB 1002 60\nESC\nb\n学号\n1002 61\nESC\ne\n",
       std::string(delete_prompt) + delete_number_prompt + delete_done + "M" + add_prompt + "M" +
           change_prompt + change_number_prompt + change_done + "M",
       "A 1001 95\nA 1003 70\nB 1002 61\n", "共有2名学生符合，均已删除\n已修改: B 1002 61\n"},
      // What standard error tells along the way: a line that is no keyword
      // line, the one record changed or deleted, numbers saved in another
      // form than typed.
      {four, "b\n钱七 85\n学号\n1001 +5\nESC\nd\n姓名\nB\nESC\na\n赵六 04 66\nESC\ne\n",
       std::string(change_prompt) + change_number_prompt + change_done + "M" + delete_prompt +
           testing::utf8::delete_name_prompt + delete_done + "M" + add_prompt + "M",
       "A 1001 5\nA 1003 70\nC 1002 80\n赵六 4 66\n",
       "请先单独输入一行“姓名”或“学号”，输入ESC结束\n已修改: A 1001 5\n注意：成绩+5将保存为5\n"
       "已删除: B 1002 58\n注意：学号04将保存为4\n"},
  };
  for (const auto& c : cases) check(c);
}

// The end of input ends the mode as the ESC line would; the menu follows, the
// next command read finds nothing, and the table is saved.
TEST(ModesTranscript, EndOfInputInsideAModeEndsItAndTheTableIsSaved) {
  const transcript_case cases[] = {
      {four, "a\nD 1004 50\nE 1005 40", std::string(add_prompt) + "M",
       std::string(four) + "D 1004 50\nE 1005 40\n"},
      {four, "b\n姓名\nA 88\n", std::string(change_prompt) + change_name_prompt + change_done + "M",
       "A 1001 88\nB 1002 58\nA 1003 88\nC 1002 80\n", "共有2名学生符合，均已修改\n"},
      {four, "b\n学号\n1002", std::string(change_prompt) + change_number_prompt + change_done + "M",
       four},
      {four, "d\n学号\n1002", std::string(delete_prompt) + delete_number_prompt + delete_done + "M",
       "A 1001 95\nA 1003 70\n", "共有2名学生符合，均已删除\n"},
  };
  for (const auto& c : cases) check(c);
}

// A mode that ends at the end of input leaves its last line in the shared
// buffer, and the command loop's later tests in the same pass look at it.
TEST(ModesTranscript, AModeEndedByEndOfInputLeavesItsLastLineForTheLaterCommandTests) {
  const transcript_case cases[] = {
      {"A 1001 95\nB 1002 58\n", "a\nc 1005 40",
       std::string(add_prompt) +
           testing::report_utf8({"A 1001 95\n", "", "", "B 1002 58\nc 1005 40\n"},
                                {"0.333", "64.333", "95.000", "40.000"},
                                "A 1001 95 排名:1\nB 1002 58 排名:2\nc 1005 40 排名:3\n") +
           "M",
       "A 1001 95\nB 1002 58\nc 1005 40\n"},
      {"A 1001 95\n", "a\nbob 1 2\n", std::string(add_prompt) + change_prompt + change_done + "M",
       "A 1001 95\nbob 1 2\n"},
      {"A 1001 95\n", "a\ndan 1 2", std::string(add_prompt) + delete_prompt + delete_done + "M",
       "A 1001 95\ndan 1 2\n"},
      // Ended on the ESC line, the mode leaves "ESC", which runs nothing more.
      {"A 1001 95\n", "a\nc 1 2\nESC\n", std::string(add_prompt) + "M", "A 1001 95\nc 1 2\n"},
  };
  for (const auto& c : cases) check(c);
}

TEST(ModesTranscript, AFullTableRefusesAddedLinesWithAWarningAndTheModeGoesOn) {
  std::string hundred;
  for (int i = 0; i < 100; ++i)
    hundred += "S" + std::to_string(i) + " " + std::to_string(i) + " 60\n";
  check({hundred, "a\nZ 1 2\nY 3 4\nESC\ne\n", std::string(add_prompt) + "M", hundred,
         "记录已满，最多100条，此行未添加\n记录已满，最多100条，此行未添加\n"});
}

}  // namespace
}  // namespace quillmark
