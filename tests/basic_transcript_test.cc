// quillmark-basic end to end: the real program in a folder of its own.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/gbk.h"
#include "tests/run_program.h"

namespace quillmark {
namespace {

using testing::basic_binary;
using testing::full_binary;
using testing::gbk;
using testing::load_done;
using testing::menu_lines;
using testing::read_file;
using testing::run_program;
using testing::saved;
using testing::scratch_dir;
using testing::write_file;

const std::string add_prompt = gbk("开始添加成绩记录，请在完毕后输入ESC退出添加\n");
const std::string save_failed = gbk("保存失败，datain.txt未改动: ");

// The names in `dir`, sorted, one a line.
std::string listing(const std::string& dir) {
  std::string names;
  std::vector<std::string> all;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    all.push_back(entry.path().filename().string());
  std::sort(all.begin(), all.end());
  for (const std::string& name : all) names += name + "\n";
  return names;
}

// A script in `dir` that starts `binary` unable to write a single byte to any
// file: writes fail with EFBIG instead of killing the process.
std::string unable_to_write(const scratch_dir& dir, const char* binary) {
  const std::string script = dir.file("no-writes");
  write_file(script, std::string("#!/bin/sh\ntrap '' XFSZ\nulimit -f 0\nexec '") + binary + "'\n");
  chmod(script.c_str(), 0755);
  return script;
}

TEST(BasicTranscript, AddsChangesAndSavesOnE) {
  scratch_dir dir;
  const auto r =
      run_program(basic_binary, dir.path(), gbk("a\nA 1001 95\nESC\nb\n学号\n1001 60\nESC\ne\n"));
  EXPECT_EQ(r.out, load_done() + menu_lines() + add_prompt +
                       gbk("请输入“姓名”或“学号”来对指定学生修改成绩,输入ESC将退出修改\n"
                           "请输入该学生学号 新分数\n"
                           "修改学生成绩完毕\n") +
                       saved());
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("datain.txt")), "A 1001 60\n");
  EXPECT_EQ(listing(dir.path()), "datain.txt\n");
}

TEST(BasicTranscript, OtherCommandLinesPrintNothingAndTheEndOfInputSaves) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), gbk("张三 1 90\n李四 2 40\n"));
  const auto r =
      run_program(basic_binary, dir.path(), gbk("\nc\nd\n学号\n1\nx\nE\na\n王五 3 75\nESC\nc\n"));
  EXPECT_EQ(r.out, load_done() + menu_lines() + add_prompt + saved());
  EXPECT_EQ(r.err, "");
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
      // The extra word is named; the blank line makes no record.
      EXPECT_EQ(r.err, gbk("datain.txt第1行无法按原样保存，将保存为: A 1001 95\n"))
          << binary << " " << c.input;
      EXPECT_EQ(r.status, 0) << binary << " " << c.input;
      EXPECT_EQ(read_file(dir.file("datain.txt")), "A 1001 95\n") << binary << " " << c.input;
    }
  }
}

// What both editions print for "a", one record, "ESC" and then the way out.
std::string after_one_add(const char* binary) {
  return load_done() + menu_lines() + add_prompt + (binary == full_binary ? menu_lines() : "");
}

TEST(BasicTranscript, AFailedSaveLeavesTheOldFileAndExitsWithOne) {
  scratch_dir tools;
  for (const char* binary : {basic_binary, full_binary}) {
    scratch_dir dir;
    write_file(dir.file("datain.txt"), "A 1 90\n");
    const auto r =
        run_program(unable_to_write(tools, binary).c_str(), dir.path(), gbk("a\nB 2 70\nESC\ne\n"));
    EXPECT_EQ(r.out, after_one_add(binary)) << binary;
    EXPECT_EQ(r.err, save_failed + "File too large\n") << binary;
    EXPECT_EQ(r.status, 1) << binary;
    EXPECT_EQ(read_file(dir.file("datain.txt")), "A 1 90\n") << binary;
    EXPECT_EQ(listing(dir.path()), "datain.txt\n") << binary;
  }
}

TEST(BasicTranscript, AFailedSaveThroughADanglingLinkCreatesNothing) {
  for (const char* binary : {basic_binary, full_binary}) {
    scratch_dir dir;
    ASSERT_EQ(symlink("missing/datain.txt", dir.file("datain.txt").c_str()), 0);
    const auto r = run_program(binary, dir.path(), gbk("a\nB 2 70\nESC\n"));
    EXPECT_EQ(r.out, after_one_add(binary)) << binary;
    EXPECT_EQ(r.err, save_failed + "No such file or directory\n") << binary;
    EXPECT_EQ(r.status, 1) << binary;
    EXPECT_EQ(listing(dir.path()), "datain.txt\n") << binary;
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing"))) << binary;
  }
}

}  // namespace
}  // namespace quillmark
