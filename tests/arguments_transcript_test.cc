// Both real programs given arguments: they answer and stop, without reading
// standard input or touching the folder.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/gbk.h"
#include "tests/run_program.h"

namespace quillmark::testing {
namespace {

struct argument_case {
  std::vector<std::string> arguments;
  std::string out, err;
  int status;
};

std::vector<argument_case> argument_cases() {
  const std::string refused_x =
      gbk("未知参数: ") + "x\n" + gbk("除 --export 文件名外本程序不带参数；用法见 --help\n");
  return {
      {{"--help"}, usage(), "", 0},
      {{"-h"}, usage(), "", 0},
      {{"--version"}, "quillmark 1.1.0\n", "", 0},
      {{"x"}, "", refused_x, 2},
      {{"--help", "x"}, "", refused_x, 2},
      {{"--export"},
       "",
       gbk("--export 后面缺少文件名\n除 --export 文件名外本程序不带参数；用法见 --help\n"),
       2},
  };
}

// The input would add a record and save; nothing of it may happen.
constexpr std::string_view session_input = "a\nA 1 2\nESC\ne\n";

TEST(Arguments, AnswerWithoutReadingInputOrTouchingTheDataFile) {
  for (const char* binary : {full_binary, basic_binary}) {
    for (const argument_case& c : argument_cases()) {
      const std::string shown = std::string(binary) + " " + c.arguments[0];
      scratch_dir dir;
      // The unrelated file that a session would load as the record "x 0 0".
      write_file(dir.file("datain.txt"), "x y z\n");
      struct stat before;
      ASSERT_EQ(stat(dir.file("datain.txt").c_str(), &before), 0);
      const program_result r = run_program(binary, dir.path(), session_input, c.arguments);
      EXPECT_EQ(r.out, c.out) << shown;
      EXPECT_EQ(r.err, c.err) << shown;
      EXPECT_EQ(r.status, c.status) << shown;
      EXPECT_EQ(read_file(dir.file("datain.txt")), "x y z\n") << shown;
      EXPECT_EQ(listing(dir.path()), "datain.txt\n") << shown;
      struct stat after;
      ASSERT_EQ(stat(dir.file("datain.txt").c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino) << shown;
      EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << shown;
    }
  }
}

TEST(Arguments, CreateNoDataFileAndNeverLookAtOne) {
  for (const char* binary : {full_binary, basic_binary}) {
    for (const argument_case& c : argument_cases()) {
      const std::string shown = std::string(binary) + " " + c.arguments[0];
      scratch_dir empty;
      const program_result r = run_program(binary, empty.path(), session_input, c.arguments);
      EXPECT_EQ(r.status, c.status) << shown;
      EXPECT_EQ(listing(empty.path()), "") << shown;
      // A folder in place of the file stops a session that tries to load it
      // with a message; the answer does not change.
      scratch_dir blocked;
      std::filesystem::create_directory(blocked.file("datain.txt"));
      const program_result b = run_program(binary, blocked.path(), session_input, c.arguments);
      EXPECT_EQ(b.out, c.out) << shown;
      EXPECT_EQ(b.err, c.err) << shown;
      EXPECT_EQ(b.status, c.status) << shown;
    }
  }
}

}  // namespace
}  // namespace quillmark::testing
