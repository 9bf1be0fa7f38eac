// The real programs given the slips a new user makes: lines that are no
// records in add mode, names and scores that do not fit in change and delete
// mode, hand-edited and UTF-8 data files. Each slip is told on standard
// error and leaves the class as if it had not been typed.
#include <gtest/gtest.h>

#include <string>

#include "tests/gbk.h"
#include "tests/report_text.h"
#include "tests/run_program.h"

namespace quillmark::testing {
namespace {

TEST(CheckedInput, EverySlipIsToldAndLeavesTheClassAsItWas) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), gbk("张伟 1001 95\n李娜 1002 58\n张伟 1003 72\n"));
  // Under luit, Backspace over the last character of 王小明明 leaves the lead
  // byte C3 of 明 (C3 F7).
  const std::string input =
      gbk("a\n\n\x1b\nesc\nESC \nESC\r\n张伟 202601150001 95\n李娜 1001 72.5\n") + gbk("王小明") +
      "\xc3" +
      gbk(" 1004 80\nESC\n"
          "b\n姓名\n王五 60\n学号\n1002 九十\nESC\nc\n"
          "d\n姓名\n张伟\nESC\nc\ne\n");
  const program_result r = run_program(full_binary, dir.path(), input);
  // The report sees the three students of the file and nothing typed.
  const std::string first_report =
      testing::report_utf8({"张伟 1001 95\n", "", "张伟 1003 72\n", "李娜 1002 58\n"},
                           {"0.667", "75.000", "95.000", "58.000"},
                           "张伟 1001 95 排名:1\n李娜 1002 58 排名:3\n张伟 1003 72 排名:2\n");
  const std::string second_report =
      testing::report_utf8({"", "", "", "李娜 1002 58\n"}, {"0.000", "58.000", "58.000", "58.000"},
                           "李娜 1002 58 排名:1\n");
  EXPECT_EQ(r.out, load_done() + menu_lines() + add_prompt() + menu_lines() + change_prompt() +
                       gbk(std::string(utf8::change_name_prompt) + utf8::change_number_prompt +
                           utf8::change_done) +
                       menu_lines() + gbk(first_report) + menu_lines() +
                       gbk(std::string(utf8::delete_prompt) + utf8::delete_name_prompt +
                           utf8::delete_done) +
                       menu_lines() + gbk(second_report) + menu_lines() + saved());
  EXPECT_EQ(r.err, gbk("姓名含有无效字符，未添加: \\x1b\n"
                       "结束请输入大写字母ESC\n"
                       "此行不是“姓名 学号 成绩”，未添加: esc\n"
                       "结束请输入大写字母ESC\n"
                       "此行不是“姓名 学号 成绩”，未添加: ESC \n"
                       "此行不是“姓名 学号 成绩”，未添加: ESC\\x0d\n"
                       "学号或成绩超出范围，未添加: 张伟 202601150001 95\n"
                       "此行不是“姓名 学号 成绩”，未添加: 李娜 1001 72.5\n"
                       "姓名含有无效字符，未添加: 王小明") +
                       "\xc3" +
                       gbk(" 1004 80\n"
                           "没有找到该学生，成绩未修改: 王五\n"
                           "输入的不是“学号 新分数”，未修改\n"
                           "共有2名学生符合，均已删除\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("datain.txt")), gbk("李娜 1002 58\n"));
}

TEST(CheckedInput, TheBasicEditionChecksAddAndChangeModeToo) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), gbk("张伟 1001 95\n"));
  const program_result r = run_program(
      basic_binary, dir.path(), gbk("a\n\nesc\nESC\nb\n姓名\n李娜 60\n姓名\n张伟 x\nESC\ne\n"));
  EXPECT_EQ(r.out, load_done() + menu_lines() + add_prompt() + change_prompt() +
                       gbk(std::string(utf8::change_name_prompt) + utf8::change_name_prompt +
                           utf8::change_done) +
                       saved());
  EXPECT_EQ(r.err, gbk("此行不是“姓名 学号 成绩”，未添加: esc\n"
                       "结束请输入大写字母ESC\n"
                       "没有找到该学生，成绩未修改: 李娜\n"
                       "输入的不是“姓名 新分数”，未修改\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("datain.txt")), gbk("张伟 1001 95\n"));
}

TEST(CheckedInput, OpeningAndClosingNamesEveryLineTheSaveRewrites) {
  const struct {
    std::string datain;  // GBK
    std::string err;     // GBK
    std::string saved;   // GBK
  } cases[] = {
      {gbk("张伟 202601150001 95\n"),
       gbk("datain.txt第1行无法按原样保存，将保存为: 张伟 0 0\n"
           "原来的datain.txt已保存为datain.txt.bak\n"),
       gbk("张伟 0 0\n")},
      {gbk("李娜 1001 72.5\r\n\n王芳 0801 +5\n陈静 1003 80 优秀\n"),
       gbk("datain.txt第1行无法按原样保存，将保存为: 李娜 1001 72\n"
           "datain.txt第3行无法按原样保存，将保存为: 王芳 801 5\n"
           "datain.txt第4行无法按原样保存，将保存为: 陈静 1003 80\n"
           "原来的datain.txt已保存为datain.txt.bak\n"),
       gbk("李娜 1001 72\n王芳 801 5\n陈静 1003 80\n")},
  };
  for (const auto& c : cases) {
    scratch_dir dir;
    write_file(dir.file("datain.txt"), c.datain);
    const program_result r = run_program(full_binary, dir.path(), "");
    EXPECT_EQ(r.out, load_done() + menu_lines() + saved()) << c.datain;
    EXPECT_EQ(r.err, c.err) << c.datain;
    EXPECT_EQ(r.status, 0) << c.datain;
    EXPECT_EQ(read_file(dir.file("datain.txt")), c.saved) << c.datain;
    // The old file is kept byte for byte whenever a line was named, and only then.
    const bool named = c.err.find(gbk("行无法按原样保存")) != std::string::npos;
    EXPECT_EQ(read_file(dir.file("datain.txt.bak")), named ? c.datain : "<missing>") << c.datain;
  }
}

// A file saved as UTF-8: 张伟 and 李娜 in UTF-8 bytes, saved in GBK (hex from
// iconv), the old file kept byte for byte.
TEST(CheckedInput, OpeningAUtf8FileTellsOfItsConversionAndKeepsTheOld) {
  const std::string utf8 = "\xe5\xbc\xa0\xe4\xbc\x9f 1001 95\n\xe6\x9d\x8e\xe5\xa8\x9c 1002 88\n";
  scratch_dir dir;
  write_file(dir.file("datain.txt"), utf8);
  const program_result r = run_program(full_binary, dir.path(), "");
  EXPECT_EQ(r.out, load_done() + menu_lines() + saved());
  EXPECT_EQ(r.err, gbk("datain.txt是UTF-8编码，已转换为GBK读入，保存时将写为GBK\n"
                       "原来的datain.txt已保存为datain.txt.bak\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("datain.txt")),
            "\xd5\xc5\xce\xb0 1001 95\n\xc0\xee\xc4\xc8 1002 88\n");
  EXPECT_EQ(read_file(dir.file("datain.txt.bak")), utf8);
}

// A blank line once drifted into a student called "0": saved as " 0 0", it
// loaded back as the name 0.
TEST(CheckedInput, ASavedFileLoadsAndSavesAgainUnchanged) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), gbk("\nA 1 2\r\n\n  B\t3 4 x\nC 0801\n\n"));
  const program_result first =
      run_program(full_binary, dir.path(), gbk("a\n\nD 5 6\n \t\nESC\ne\n"));
  EXPECT_EQ(first.err, gbk("datain.txt第4行无法按原样保存，将保存为: B 3 4\n"
                           "datain.txt第5行无法按原样保存，将保存为: C 801 0\n"
                           "原来的datain.txt已保存为datain.txt.bak\n"));
  EXPECT_EQ(first.status, 0);
  const std::string once = read_file(dir.file("datain.txt"));
  EXPECT_EQ(once, "A 1 2\nB 3 4\nC 801 0\nD 5 6\n");
  const program_result second = run_program(full_binary, dir.path(), "e\n");
  EXPECT_EQ(second.out, load_done() + menu_lines() + saved());
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(read_file(dir.file("datain.txt")), once);
  // The second save rewrote nothing, so the copy is still the first file.
  EXPECT_EQ(read_file(dir.file("datain.txt.bak")), gbk("\nA 1 2\r\n\n  B\t3 4 x\nC 0801\n\n"));
}

}  // namespace
}  // namespace quillmark::testing
