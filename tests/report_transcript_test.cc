// The grade report end to end: the real quillmark in a folder of its own.
#include <gtest/gtest.h>

#include <string>

#include "tests/gbk.h"
#include "tests/report_text.h"
#include "tests/run_program.h"

namespace quillmark {
namespace {

using testing::full_binary;
using testing::gbk;
using testing::load_done;
using testing::menu_lines;
using testing::read_file;
using testing::run_program;
using testing::saved;
using testing::scratch_dir;
using testing::write_file;
namespace utf8 = testing::utf8;

// The whole report in GBK from the UTF-8 lines under each heading, the four
// figures of the statistics line, blank-separated, and the ranking.
std::string report(const std::string& band_90, const std::string& band_80,
                   const std::string& band_60, const std::string& band_0,
                   const std::string& figures, const std::string& ranking) {
  testing::figures f;
  std::string* fields[] = {&f.pass_rate, &f.average, &f.highest, &f.lowest};
  int field = 0;
  for (char c : figures) {
    if (c == ' ')
      ++field;
    else
      *fields[field] += c;
  }
  return testing::report({band_90, band_80, band_60, band_0}, f, ranking);
}

TEST(ReportTranscript, AReportAfterAChangeShowsTheNewScoreAndRank) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), gbk("张三 1001 90\n李四 1002 95\n"));
  const auto r = run_program(full_binary, dir.path(), gbk("c\nb\n姓名\n李四 -5\nESC\nc\ne\n"));
  EXPECT_EQ(
      r.out,
      load_done() + menu_lines() +
          report("张三 1001 90\n李四 1002 95\n", "", "", "", "1.000 92.500 95.000 90.000",
                 "张三 1001 90 排名:2\n李四 1002 95 排名:1\n") +
          menu_lines() +
          gbk(std::string(utf8::change_prompt) + utf8::change_name_prompt + utf8::change_done) +
          menu_lines() +
          report("张三 1001 90\n", "", "", "李四 1002 -5\n", "0.500 42.500 90.000 -5.000",
                 "张三 1001 90 排名:1\n李四 1002 -5 排名:2\n") +
          menu_lines() + saved());
  EXPECT_EQ(r.err, gbk("已修改: 李四 1002 -5\n注意：成绩-5不在0到100之间\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("datain.txt")), gbk("张三 1001 90\n李四 1002 -5\n"));
}

TEST(ReportTranscript, AReportAfterADeleteMatchesTheReportAfterARestart) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), "A 1 80\nB 2 40\nC 3 80\nD 4 80\n");
  const std::string expected =
      report("", "A 1 80\nC 3 80\nD 4 80\n", "", "", "1.000 80.000 80.000 80.000",
             "A 1 80 排名:1\nC 3 80 排名:1\nD 4 80 排名:1\n");

  const auto first = run_program(full_binary, dir.path(), gbk("d\n学号\n2\nESC\nc\ne\n"));
  EXPECT_EQ(first.out, load_done() + menu_lines() +
                           gbk(std::string(utf8::delete_prompt) + utf8::delete_number_prompt +
                               utf8::delete_done) +
                           menu_lines() + expected + menu_lines() + saved());
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(read_file(dir.file("datain.txt")), "A 1 80\nC 3 80\nD 4 80\n");

  const auto restarted = run_program(full_binary, dir.path(), "c\n");
  EXPECT_EQ(restarted.out, load_done() + menu_lines() + expected + menu_lines() + saved());
  EXPECT_EQ(restarted.status, 0);
}

TEST(ReportTranscript, RanksAreNeverSaved) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), gbk("甲 1 70\n乙 2 90\n丙 3 70\n"));
  const auto r = run_program(full_binary, dir.path(), "c\nc\n");
  const std::string once =
      report("乙 2 90\n", "", "甲 1 70\n丙 3 70\n", "", "1.000 76.667 90.000 70.000",
             "甲 1 70 排名:2\n乙 2 90 排名:1\n丙 3 70 排名:2\n");
  EXPECT_EQ(r.out,
            load_done() + menu_lines() + once + menu_lines() + once + menu_lines() + saved());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("datain.txt")), gbk("甲 1 70\n乙 2 90\n丙 3 70\n"));
}

// A script of many reports on a class large enough that each report is
// written from where it is kept rather than copied: more of them than one
// write takes, then a change and two more. Every report must come out as it
// was when it was asked for, none replaced by the one made after the change.
TEST(ReportTranscript, ManyReportsInARowEachShowTheTableAsItWasThen) {
  scratch_dir dir;
  std::string file, ranks_before, first_39, ranks_after;
  for (int i = 1; i <= 40; ++i) {
    const std::string record = "S" + std::to_string(i) + " " + std::to_string(i);
    file += record + " 95\n";
    ranks_before += record + " 95 排名:1\n";
    if (i < 40) {
      first_39 += record + " 95\n";
      ranks_after += record + " 95 排名:1\n";
    }
  }
  ranks_after += "S40 40 50 排名:40\n";
  write_file(dir.file("datain.txt"), file);
  std::string input;
  for (int i = 0; i < 250; ++i) input += "c\n";
  input += gbk("b\n学号\n40 50\nESC\nc\nc\ne\n");
  const auto r = run_program(full_binary, dir.path(), input);
  const std::string before =
      report(file, "", "", "", "1.000 95.000 95.000 95.000", ranks_before) + menu_lines();
  const std::string after =
      report(first_39, "", "", "S40 40 50\n", "0.975 93.875 95.000 50.000", ranks_after) +
      menu_lines();
  ASSERT_GT(before.size(), 1024u);
  std::string expected = load_done() + menu_lines();
  for (int i = 0; i < 250; ++i) expected += before;
  expected +=
      gbk(std::string(utf8::change_prompt) + utf8::change_number_prompt + utf8::change_done) +
      menu_lines() + after + after + saved();
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, gbk("已修改: S40 40 50\n"));
  EXPECT_EQ(r.status, 0);
}

}  // namespace
}  // namespace quillmark
