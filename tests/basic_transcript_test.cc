// quillmark-basic end to end: the real program in a folder of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/gbk.h"
#include "tests/run_program.h"

namespace quillmark {
namespace {

using testing::add_prompt;
using testing::basic_binary;
using testing::change_prompt;
using testing::full_binary;
using testing::gbk;
using testing::listing;
using testing::load_done;
using testing::masked;
using testing::menu_lines;
using testing::read_file;
using testing::recovery_file;
using testing::run_program;
using testing::saved;
using testing::scratch_dir;
using testing::write_file;
namespace utf8 = testing::utf8;

TEST(BasicTranscript, AddsChangesAndSavesOnE) {
  scratch_dir dir;
  const auto r =
      run_program(basic_binary, dir.path(), gbk("a\nA 1001 95\nESC\nb\n学号\n1001 60\nESC\ne\n"));
  EXPECT_EQ(r.out, load_done() + menu_lines() + add_prompt() + change_prompt() +
                       gbk(utf8::change_number_prompt) + gbk(utf8::change_done) + saved());
  EXPECT_EQ(r.err, gbk("datain.txt不存在，退出时将新建\n已修改: A 1001 60\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("datain.txt")), "A 1001 60\n");
  EXPECT_EQ(listing(dir.path()), "datain.txt\n");
}

TEST(BasicTranscript, OtherCommandLinesPrintNothingButAWordOnCAndDAndTheEndOfInputSaves) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), gbk("张三 1 90\n李四 2 40\n"));
  const auto r =
      run_program(basic_binary, dir.path(), gbk("\nc\nd\n学号\n1\nx\nE\na\n王五 3 75\nESC\nc\n"));
  EXPECT_EQ(r.out, load_done() + menu_lines() + add_prompt() + saved());
  // Standard output as before; standard error says why c and d did nothing.
  const std::string only_add_change =
      gbk("quillmark-basic只能添加(a)和修改(b)成绩；报告和删除请用quillmark\n");
  EXPECT_EQ(r.err, only_add_change + only_add_change + only_add_change);
  EXPECT_EQ(r.status, 0);
  // "d" deleted nothing and "c" ranked nothing: the file holds every record
  // as typed.
  EXPECT_EQ(read_file(dir.file("datain.txt")), gbk("张三 1 90\n李四 2 40\n王五 3 75\n"));
}

TEST(BasicTranscript, SavesLikeTheFullEditionOnEveryWayOut) {
  // The full edition prints the menu again after "x"; the basic one does not.
  const struct {
    const char* input;
    std::string basic_out, full_out;
  } cases[] = {
      {"e\n", load_done() + menu_lines() + saved(), load_done() + menu_lines() + saved()},
      {"exit\n", load_done() + menu_lines() + saved(), load_done() + menu_lines() + saved()},
      {"", load_done() + menu_lines() + saved(), load_done() + menu_lines() + saved()},
      {"x\n", load_done() + menu_lines() + saved(),
       load_done() + menu_lines() + menu_lines() + saved()},
  };
  for (const auto& c : cases) {
    for (const char* binary : {basic_binary, full_binary}) {
      scratch_dir dir;
      write_file(dir.file("datain.txt"), "A  1001\t95 extra\r\n\n");
      const auto r = run_program(binary, dir.path(), c.input);
      EXPECT_EQ(r.out, binary == basic_binary ? c.basic_out : c.full_out)
          << binary << " " << c.input;
      // The extra word is named, so the old file is kept; the blank line
      // makes no record.
      EXPECT_EQ(r.err, gbk("datain.txt第1行无法按原样保存，将保存为: A 1001 95\n"
                           "原来的datain.txt已保存为datain.txt.bak\n"))
          << binary << " " << c.input;
      EXPECT_EQ(r.status, 0) << binary << " " << c.input;
      EXPECT_EQ(read_file(dir.file("datain.txt")), "A 1001 95\n") << binary << " " << c.input;
      EXPECT_EQ(read_file(dir.file("datain.txt.bak")), "A  1001\t95 extra\r\n\n")
          << binary << " " << c.input;
    }
  }
}

}  // namespace
}  // namespace quillmark
