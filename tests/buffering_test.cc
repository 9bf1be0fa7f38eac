// How quillmark's standard streams are buffered, seen from outside: at a
// terminal every prompt shows before the program waits for the next line;
// a script read from a file, which quillmark takes in large blocks, gives the
// same result as the same script through a pipe.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/gbk.h"
#include "tests/run_program.h"
#include "tests/terminal.h"

namespace quillmark::testing {
namespace {

// Starts `binary` in `dir` with the given descriptors as standard input and
// output, and standard error on `err` or else on /dev/null.
pid_t start(const char* binary, const std::string& dir, int in, int out, int err = null_device) {
  return start_program({binary}, dir, {in, out, err});
}

void write_all(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Types a dialogue one line at a time, each only after the output that the
// line before it asked for has shown: the load message and the menu, the
// add prompt, the menu again, the save confirmation.
void type_dialogue(int to_program, int from_program) {
  const std::string first = load_done() + menu_lines();
  EXPECT_EQ(read_bytes(from_program, first.size()), first);
  write_all(to_program, "a\n");
  EXPECT_EQ(read_bytes(from_program, add_prompt().size()), add_prompt());
  write_all(to_program, "B 1002 58\n");
  write_all(to_program, "ESC\n");
  EXPECT_EQ(read_bytes(from_program, menu_lines().size()), menu_lines());
  write_all(to_program, "e\n");
  EXPECT_EQ(read_bytes(from_program, saved().size()), saved());
}

TEST(Buffering, EveryPromptShowsBeforeTheWaitWhenEitherStreamIsATerminal) {
  const struct {
    const char* what;
    bool input_is_terminal, output_is_terminal;
  } cases[] = {
      {"both streams a terminal", true, true},
      {"only input a terminal", true, false},
      {"only output a terminal", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_dir dir;
    write_file(dir.file("datain.txt"), "A 1001 95\n");
    terminal tty;
    // A pipe each way; the program gets the ends of those that are not the terminal.
    const pipe_ends in = make_pipe(), out = make_pipe();
    const pid_t pid = start(full_binary, dir.path(), c.input_is_terminal ? tty.slave() : in.read,
                            c.output_is_terminal ? tty.slave() : out.write);
    close(in.read);
    close(out.write);
    type_dialogue(c.input_is_terminal ? tty.master() : in.write,
                  c.output_is_terminal ? tty.master() : out.read);
    close(in.write);
    EXPECT_EQ(wait_for_exit(pid), 0);
    close(out.read);
    EXPECT_EQ(read_file(dir.file("datain.txt")), "A 1001 95\nB 1002 58\n");
  }
}

// Standard error is held back in blocks only for a script: while a person
// types, each warning shows before the program waits for the next line,
// even with standard error going to a pipe.
TEST(Buffering, AWarningShowsBeforeTheWaitWhenInputIsATerminal) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), "A 1001 95\n");
  terminal tty;
  const pipe_ends out = make_pipe(), err = make_pipe();
  const pid_t pid = start(full_binary, dir.path(), tty.slave(), out.write, err.write);
  close(out.write);
  close(err.write);
  const std::string first = load_done() + menu_lines();
  EXPECT_EQ(read_bytes(out.read, first.size()), first);
  write_all(tty.master(), "a\nB 1002\n");
  const std::string warning = gbk("此行不是“姓名 学号 成绩”，未添加: B 1002\n");
  EXPECT_EQ(read_bytes(err.read, warning.size()), warning);
  write_all(tty.master(), "ESC\ne\n");
  EXPECT_EQ(wait_for_exit(pid), 0);
  close(out.read);
  close(err.read);
  EXPECT_EQ(read_file(dir.file("datain.txt")), "A 1001 95\n");
}

TEST(Buffering, ScriptFromAFileGivesWhatTheSameScriptThroughAPipeGives) {
  // A class of distinct names and numbers, then thousands of changes, so the
  // script spans many blocks of input and a block ends inside every kind of
  // read: a command, a keyword line, a name, a number.
  std::string file;
  int scores[100];
  for (int i = 0; i < 100; ++i) {
    file += "S" + std::to_string(i) + " " + std::to_string(1000 + i) + " 50\n";
    scores[i] = 50;
  }
  std::string script, expected_out = load_done() + menu_lines();
  std::uint32_t x = 7;
  for (int i = 0; i < 20000; ++i) {
    x = x * 1664525u + 1013904223u;
    const int who = static_cast<int>((x >> 8) % 100);
    const int score = static_cast<int>((x >> 16) % 101);
    scores[who] = score;
    script += "b\n";
    expected_out += change_prompt();
    if (i % 2 == 0) {
      script += gbk("学号\n") + std::to_string(1000 + who) + " " + std::to_string(score) + "\n";
      expected_out += gbk(utf8::change_number_prompt);
    } else {
      script += gbk("姓名\n") + "S" + std::to_string(who) + "\n" + std::to_string(score) + "\n";
      expected_out += gbk(utf8::change_name_prompt);
    }
    script += "ESC\n";
    expected_out += gbk(utf8::change_done) + menu_lines();
  }
  script += "e\n";
  expected_out += saved();
  std::string expected_file;
  for (int i = 0; i < 100; ++i)
    expected_file += "S" + std::to_string(i) + " " + std::to_string(1000 + i) + " " +
                     std::to_string(scores[i]) + "\n";
  ASSERT_GT(script.size(), 4u * 65536);

  scratch_dir from_file;
  write_file(from_file.file("datain.txt"), file);
  write_file(from_file.file("script.txt"), script);
  const int in = open(from_file.file("script.txt").c_str(), O_RDONLY | O_CLOEXEC);
  const int out =
      open(from_file.file("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(in, 0);
  ASSERT_GE(out, 0);
  const pid_t pid = start(full_binary, from_file.path(), in, out);
  close(in);
  close(out);
  EXPECT_EQ(wait_for_exit(pid), 0);
  EXPECT_TRUE(read_file(from_file.file("out.txt")) == expected_out);
  EXPECT_EQ(read_file(from_file.file("datain.txt")), expected_file);

  scratch_dir from_pipe;
  write_file(from_pipe.file("datain.txt"), file);
  const program_result r = run_program(full_binary, from_pipe.path(), script);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out == expected_out);
  EXPECT_EQ(read_file(from_pipe.file("datain.txt")), expected_file);
}

}  // namespace
}  // namespace quillmark::testing
