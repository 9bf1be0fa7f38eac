// Signals, hangups and broken standard streams, on the real binaries: a
// session on a pseudo-terminal that gets SIGHUP, SIGTERM or SIGINT while it
// waits, a terminal closed under a waiting program, a session on pipes whose
// blocked read or write a signal interrupts, SIGHUP ignored from the start,
// and shell runs with a file-size limit, a closed pipe, a full device, closed
// descriptors and a failing standard input.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "tests/gbk.h"
#include "tests/run_program.h"
#include "tests/terminal.h"

namespace quillmark::testing {
namespace {

const std::string overflow = gbk("数据文件超过100条记录，其余内容未读入，保存时原样保留\n");

// A program started in a session of its own with the terminal as its
// controlling terminal, standard input and output, so that closing the
// terminal hangs it up as closing a window does. Standard error is a pipe.
struct on_terminal {
  pid_t pid = -1;
  int err = -1;

  on_terminal(const char* binary, const std::string& dir, terminal& tty) {
    const pipe_ends err_pipe = make_pipe();
    pid = start_program({binary}, dir, {the_terminal, the_terminal, err_pipe.write},
                        {tty.slave_name()});
    close(err_pipe.write);
    err = err_pipe.read;
    tty.close_slave();
  }
  ~on_terminal() { close(err); }
  on_terminal(const on_terminal&) = delete;
  on_terminal& operator=(const on_terminal&) = delete;

  // Standard error to its end, then the exit status.
  int finish(std::string& err_text) {
    char block[4096];
    ssize_t n;
    while ((n = read(err, block, sizeof block)) > 0)
      err_text.append(block, static_cast<std::size_t>(n));
    return wait_for_exit(pid);
  }
};

const std::string small_class = "A 1001 95\nB 1002 58\n";

// A program with a pipe for each standard stream, not on any terminal. With
// `hangup_ignored` it starts with SIGHUP ignored, as nohup starts it.
struct on_pipes {
  pid_t pid = -1;
  int in = -1;   // the test writes the program's input here
  int out = -1;  // and reads its output and errors here
  int err = -1;

  on_pipes(const char* binary, const std::string& dir, bool hangup_ignored = false) {
    const pipe_ends in_pipe = make_pipe(), out_pipe = make_pipe(), err_pipe = make_pipe();
    pid = start_program({binary}, dir, {in_pipe.read, out_pipe.write, err_pipe.write},
                        {.controlling_terminal = "", .hangup_ignored = hangup_ignored});
    close(in_pipe.read);
    close(out_pipe.write);
    close(err_pipe.write);
    in = in_pipe.write;
    out = out_pipe.read;
    err = err_pipe.read;
  }
  ~on_pipes() {
    close(in);
    close(out);
    close(err);
  }
  on_pipes(const on_pipes&) = delete;
  on_pipes& operator=(const on_pipes&) = delete;

  // A program that has already ended fails the write rather than the test
  // program (SIGPIPE).
  void type(const std::string& text) {
    signal(SIGPIPE, SIG_IGN);
    ASSERT_EQ(write(in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // The exit status, or -1 when the program has not ended within five
  // seconds: it is then killed, so a program stuck in a read or a write
  // fails the test rather than hanging it.
  int exit_within_five_seconds() {
    for (int tries = 0; tries < 500; ++tries) {
      int status;
      if (waitpid(pid, &status, WNOHANG) == pid)
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      pause_a_little(10);
    }
    kill(pid, SIGKILL);
    wait_for_exit(pid);
    return -1;
  }

  static void pause_a_little(int milliseconds) {
    const timespec pause = {0, milliseconds * 1000000L};
    nanosleep(&pause, nullptr);
  }
};

TEST(Signals, HangupOrTerminationWhileWaitingSavesWhatWasTypedAndInterruptLeavesTheFile) {
  // What is typed, what the program prints before it waits, and what it
  // prints after a hangup or termination ends its input there.
  const struct {
    const char* place;
    const char* binary;
    std::string typed;
    std::string before;
    std::string after;
    std::string file;
  } cases[] = {
      {"at a command line", full_binary, "a\nC 1003 70\nESC\n",
       load_done() + menu_lines() + add_prompt() + menu_lines(), saved(),
       small_class + "C 1003 70\n"},
      {"in add mode", full_binary, "a\nC 1003 70\n", load_done() + menu_lines() + add_prompt(),
       menu_lines() + saved(), small_class + "C 1003 70\n"},
      {"in change mode, at a name", full_binary,
       "b\n" + gbk("学号\n") + "1001 77\n" + gbk("姓名\n"),
       load_done() + menu_lines() + change_prompt() + gbk(utf8::change_number_prompt) +
           gbk(utf8::change_name_prompt),
       gbk(utf8::change_done) + menu_lines() + saved(), "A 1001 77\nB 1002 58\n"},
      {"in delete mode", full_binary, "d\n" + gbk("学号\n") + "1002\n",
       load_done() + menu_lines() + gbk(utf8::delete_prompt) + gbk(utf8::delete_number_prompt),
       gbk(utf8::delete_done) + menu_lines() + saved(), "A 1001 95\n"},
      {"in the basic edition's add mode", basic_binary, "a\nC 1003 70\n",
       load_done() + menu_lines() + add_prompt(), saved(), small_class + "C 1003 70\n"},
  };
  const struct {
    int number;
    bool saves;
  } signals[] = {{SIGHUP, true}, {SIGTERM, true}, {SIGINT, false}};
  for (const auto& c : cases) {
    for (const auto& s : signals) {
      SCOPED_TRACE(std::string(c.place) + ", " + strsignal(s.number));
      scratch_dir dir;
      write_file(dir.file("datain.txt"), small_class);
      terminal tty;
      on_terminal program(c.binary, dir.path(), tty);
      ASSERT_EQ(write(tty.master(), c.typed.data(), c.typed.size()),
                static_cast<ssize_t>(c.typed.size()));
      std::string out;
      read_until(tty.master(), out, c.before.size());
      ASSERT_EQ(out, c.before);
      kill(program.pid, s.number);
      const std::string expected_out = c.before + (s.saves ? c.after : "");
      read_until(tty.master(), out, expected_out.size());
      std::string err;
      const int status = program.finish(err);
      EXPECT_EQ(out, expected_out);
      EXPECT_EQ(err, "");
      EXPECT_EQ(status, s.saves ? 0 : 130);
      EXPECT_EQ(read_file(dir.file("datain.txt")), s.saves ? c.file : small_class);
      EXPECT_EQ(listing(dir.path()), "datain.txt\n");
    }
  }
}

TEST(Signals, TerminalClosedUnderAWaitingProgramSavesWhatWasTyped) {
  const std::string before = load_done() + menu_lines() + add_prompt();
  for (const char* binary : {full_binary, basic_binary}) {
    SCOPED_TRACE(binary);
    scratch_dir dir;
    write_file(dir.file("datain.txt"), small_class);
    terminal tty;
    on_terminal program(binary, dir.path(), tty);
    const std::string typed = "a\nC 1003 70\n";
    ASSERT_EQ(write(tty.master(), typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    std::string out;
    read_until(tty.master(), out, before.size());
    ASSERT_EQ(out, before);
    // The window closes: the rest of the output has nowhere to go, and that
    // is no error.
    tty.close_master();
    std::string err;
    EXPECT_EQ(program.finish(err), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(read_file(dir.file("datain.txt")), small_class + "C 1003 70\n");
  }
}

// A hangup that comes while the read of a pipe is blocked interrupts it
// (EINTR): the input ends there and what was typed is saved, though the
// pipe itself never ends.
TEST(Signals, HangupWhileAReadOfAPipeIsBlockedEndsTheInputAndSaves) {
  for (const int signal_number : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal_number));
    scratch_dir dir;
    write_file(dir.file("datain.txt"), small_class);
    on_pipes program(full_binary, dir.path());
    program.type("a\nC 1003 70\n");
    // The prompt shows once the program waits for more input.
    const std::string before = load_done() + menu_lines() + add_prompt();
    std::string out;
    read_until(program.out, out, before.size());
    ASSERT_EQ(out, before);
    kill(program.pid, signal_number);
    EXPECT_EQ(program.exit_within_five_seconds(), 0);
    read_until(program.out, out, before.size() + menu_lines().size() + saved().size());
    EXPECT_EQ(out, before + menu_lines() + saved());
    EXPECT_EQ(read_bytes(program.err, 1), "");
    EXPECT_EQ(read_file(dir.file("datain.txt")), small_class + "C 1003 70\n");
  }
}

// Started by nohup, the program keeps SIGHUP ignored and reads on after one;
// SIGTERM still ends its input.
TEST(Signals, AHangupIgnoredFromTheStartStaysIgnored) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), small_class);
  on_pipes program(full_binary, dir.path(), true);
  program.type("a\nC 1003 70\n");
  std::string out;
  const std::string before = load_done() + menu_lines() + add_prompt();
  read_until(program.out, out, before.size());
  ASSERT_EQ(out, before);
  kill(program.pid, SIGHUP);
  // Time for a handler, were there one, to run before the next line comes.
  on_pipes::pause_a_little(200);
  program.type("D 1004 60\nESC\n");
  read_until(program.out, out, before.size() + menu_lines().size());
  ASSERT_EQ(out, before + menu_lines());
  kill(program.pid, SIGTERM);
  EXPECT_EQ(program.exit_within_five_seconds(), 0);
  read_until(program.out, out, before.size() + menu_lines().size() + saved().size());
  EXPECT_EQ(out, before + menu_lines() + saved());
  EXPECT_EQ(read_bytes(program.err, 1), "");
  EXPECT_EQ(read_file(dir.file("datain.txt")), small_class + "C 1003 70\nD 1004 60\n");
}

// A write into a full pipe that nobody reads is interrupted by a termination
// request (EINTR) and given up rather than retried, so the save follows; a
// write that fails after the request is no failure.
TEST(Signals, TerminationWhileAWriteIsBlockedGivesUpTheOutputAndSaves) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), small_class);
  on_pipes program(full_binary, dir.path());
  // Far more reports than the pipe and the program's buffer hold.
  std::string typed = "b\n" + gbk("学号\n") + "1001 77\nESC\n";
  for (int i = 0; i < 5000; ++i) typed += "c\n";
  program.type(typed);
  on_pipes::pause_a_little(500);
  kill(program.pid, SIGTERM);
  EXPECT_EQ(program.exit_within_five_seconds(), 0);
  EXPECT_EQ(read_bytes(program.err, 1), "");
  EXPECT_EQ(read_file(dir.file("datain.txt")), "A 1001 77\nB 1002 58\n");
}

// The class of large_class() saved after `changed_score` was given to
// number 1001 (or none, with -1): the table's 100 records as the save writes
// them, then the other 50 lines as they were.
std::string large_class_saved(int changed_score) {
  std::string text;
  for (int i = 1; i <= 100; ++i)
    text += "N" + std::to_string(i) + " " + std::to_string(1000 + i) + " " +
            std::to_string(i == 1 && changed_score >= 0 ? changed_score : i % 101) + "\n";
  for (int i = 101; i <= 150; ++i)
    text += "N" + std::to_string(i) + " " + std::to_string(1000 + i) + " " +
            std::to_string(i % 101) + " " + std::string(50, 'x') + "\n";
  return text;
}

// A class of 150 records: more than the table holds, and with the 50 lines
// after the table some 70 bytes long, more than one 4 KiB block of the file.
// The table's lines are as the save writes them, so the load names none and
// a save that changes nothing writes it back unchanged.
std::string large_class() { return large_class_saved(-1); }

// Runs `script` with bash in `dir`, $0 the full edition, standard input on
// /dev/null, and collects both outputs.
program_result run_shell(const std::string& script, const std::string& dir) {
  scratch_dir outputs;
  const std::string out = outputs.file("out"), err = outputs.file("err");
  const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out_fd < 0 || err_fd < 0) std::abort();
  const pid_t pid =
      start_program({"bash", "-c", script, full_binary}, dir, {null_device, out_fd, err_fd});
  close(out_fd);
  close(err_fd);
  const int status = wait_for_exit(pid);
  return {read_file(out), read_file(err), status};
}

bool have(const char* tool) {
  return run_shell(std::string("command -v ") + tool + " >/dev/null", "/").status == 0;
}

TEST(Signals, BrokenStandardStreamsAndLimitsKeepTheRecordsAndSayWhatFailed) {
  // The session changes number 1001 to 77; "reports" adds two hundred grade
  // reports, far more output than a pipe holds.
  const std::string session = "b\n" + gbk("学号\n") + "1001 77\nESC\n";
  std::string reports = session;
  for (int i = 0; i < 200; ++i) reports += "c\n";
  const std::string dialogue = load_done() + menu_lines() + change_prompt() +
                               gbk(utf8::change_number_prompt) + gbk(utf8::change_done) +
                               menu_lines();
  // The read after the one that took the whole session from the file is
  // made to fail; strace counts the reads of the program from its start, as
  // a run on a copy of the class shows them.
  // LeakSanitizer cannot stop a traced process to look for leaks.
  const std::string failing_read =
      "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"; "
      "mkdir reference && cp datain.txt session reference/ && "
      "(cd reference && setarch \"$(uname -m)\" -R strace -qq -e trace=read -o trace \"$0\" "
      "<session >/dev/null 2>&1); "
      "n=$(awk '/^read\\(/ { n++ } /^read\\(0,/ { print n + 1; exit }' reference/trace); "
      "rm -r reference; "
      "exec setarch \"$(uname -m)\" -R strace -qq -o /dev/null -e trace=read "
      "-e inject=read:error=EIO:when=$n \"$0\" <session";
  const struct {
    const char* name;
    std::string script;
    std::string out;
    std::string err;
    int status;
    std::string file;
  } cases[] = {
      {"a file-size limit below the new file", "ulimit -f 4; exec \"$0\" <session", dialogue,
       // No file can take the records, so they follow on standard error,
       // which here is a file under the same limit of 4 KiB.
       (overflow + gbk("保存失败，datain.txt未改动: ") + gbk("文件太大\n") +
        gbk("无法另存，本次的记录如下:\n") + large_class_saved(77))
           .substr(0, 4096),
       1, large_class()},
      {"output into a pipe closed early", "\"$0\" <reports | head -1; exit ${PIPESTATUS[0]}",
       load_done(), overflow + gbk("输出失败: ") + "EPIPE Broken pipe\n", 1, large_class_saved(77)},
      {"output on a full device", "exec \"$0\" <session >/dev/full", "",
       overflow + gbk("输出失败: ") + gbk("磁盘已满\n"), 1, large_class_saved(77)},
      {"standard input closed", "exec \"$0\" <&-", load_done() + menu_lines() + saved(), overflow,
       0, large_class()},
      {"standard output closed", "exec \"$0\" <session >&-", "", overflow, 0,
       large_class_saved(77)},
      {"standard error closed", "exec \"$0\" <session 2>&-", dialogue + saved(), "", 0,
       large_class_saved(77)},
      {"a folder as standard input", "exec \"$0\" <.", load_done() + menu_lines() + saved(),
       overflow + gbk("读取输入失败: ") + gbk("是文件夹\n"), 1, large_class()},
      {"a read of standard input that fails", failing_read, dialogue + saved(),
       overflow + gbk("读取输入失败: ") + gbk("读写错误\n"), 1, large_class_saved(77)},
  };
  ASSERT_TRUE(have("strace")) << "strace is needed (Debian package strace)";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    write_file(dir.file("datain.txt"), large_class());
    write_file(dir.file("session"), session);
    write_file(dir.file("reports"), reports);
    const program_result r = run_shell(c.script, dir.path());
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(read_file(dir.file("datain.txt")) == c.file) << "datain.txt not as expected";
    EXPECT_EQ(listing(dir.path()), "datain.txt\nreports\nsession\n");
  }
}

// When the save fails, what was printed before comes out first: standard
// output is flushed before the report on standard error, which here go into
// one pipe. The records in the report, with the lines beyond the table, are
// more than standard error holds back, so the order shows.
TEST(Signals, TheReportOfAFailedSaveComesAfterAllEarlierOutput) {
  std::string table, changed;
  for (int i = 1; i <= 100; ++i) {
    table += "N" + std::to_string(i) + " " + std::to_string(1000 + i) + " 50\n";
    changed +=
        "N" + std::to_string(i) + " " + std::to_string(1000 + i) + (i == 1 ? " 77\n" : " 50\n");
  }
  std::string rest;
  for (int i = 101; i <= 150; ++i)
    rest += "N" + std::to_string(i) + " 1 1 " + std::string(500, 'x') + "\n";
  scratch_dir dir;
  write_file(dir.file("datain.txt"), table + rest);
  // Ended by "e", so that no read of the input flushes the output after the
  // dialogue.
  write_file(dir.file("session"), "b\n" + gbk("学号\n") + "1001 77\nESC\ne\n");
  const program_result r = run_shell(
      "(ulimit -f 4; exec \"$0\" <session 2>&1) | cat; exit ${PIPESTATUS[0]}", dir.path());
  // The warning of the load and the reason of the failure are no concern
  // of this test.
  std::string out = r.out;
  if (const std::size_t at = out.find(overflow); at != std::string::npos)
    out.erase(at, overflow.size());
  const std::string before = load_done() + menu_lines() + change_prompt() +
                             gbk(utf8::change_number_prompt) + gbk(utf8::change_done) +
                             menu_lines() + gbk("保存失败，datain.txt未改动: ");
  const std::string after = gbk("无法另存，本次的记录如下:\n") + changed + rest;
  EXPECT_EQ(out.substr(0, before.size()), before);
  ASSERT_GE(out.size(), before.size() + after.size());
  EXPECT_TRUE(out.substr(out.size() - after.size()) == after) << "records not at the end";
  EXPECT_EQ(std::count(out.begin() + static_cast<std::ptrdiff_t>(before.size()),
                       out.end() - static_cast<std::ptrdiff_t>(after.size()), '\n'),
            1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(read_file(dir.file("datain.txt")) == table + rest) << "datain.txt changed";
  EXPECT_EQ(listing(dir.path()), "datain.txt\nsession\n");
}

}  // namespace
}  // namespace quillmark::testing
