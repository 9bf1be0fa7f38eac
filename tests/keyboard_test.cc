// The teacher at the keyboard, on a pseudo-terminal set as a new terminal is
// (with iutf8, as luit's): the real binary edits the lines itself, so a
// Backspace erases a whole GBK character, and the first Ctrl-C with unsaved
// changes only warns. Standard output and error are pipes, so the echo that
// reaches the terminal is all the program's own.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/gbk.h"
#include "tests/run_program.h"
#include "tests/terminal.h"

namespace quillmark::testing {
namespace {

const std::string small_class = "A 1001 95\nB 1002 58\n";
// The terminal marks pasted text while the program edits lines.
const std::string marks_on = "\x1b[?2004h";
const std::string marks_off = "\x1b[?2004l";
const std::string warning = gbk("再按一次Ctrl+C放弃本次的所有修改；输入e保存并退出\n");

// The full edition in a session of its own, the terminal its controlling
// terminal and standard input, so that Ctrl-C typed there signals it.
struct at_keyboard {
  terminal tty{terminal::mode::typed};
  termios before{};  // the terminal's settings before the program starts
  pid_t pid = -1;
  int out = -1;
  int err = -1;

  // With `under`, a program such as strace starts the full edition, with
  // its arguments before the binary's name.
  // `columns`: the terminal's width, 0 where it says none.
  explicit at_keyboard(const std::string& dir, std::vector<std::string> under = {},
                       unsigned short columns = 0) {
    winsize size = {};
    size.ws_col = columns;
    size.ws_row = columns == 0 ? 0 : 50;
    if (ioctl(tty.master(), TIOCSWINSZ, &size) != 0) std::abort();
    // Taken before the program can change them, which it may do at once.
    if (tcgetattr(tty.slave(), &before) != 0) std::abort();
    const pipe_ends out_pipe = make_pipe(), err_pipe = make_pipe();
    under.push_back(full_binary);
    pid = start_program(under, dir, {the_terminal, out_pipe.write, err_pipe.write},
                        {tty.slave_name()});
    close(out_pipe.write);
    close(err_pipe.write);
    out = out_pipe.read;
    err = err_pipe.read;
  }
  ~at_keyboard() {
    close(out);
    close(err);
  }
  at_keyboard(const at_keyboard&) = delete;
  at_keyboard& operator=(const at_keyboard&) = delete;

  void type(const std::string& keys) {
    ASSERT_EQ(write(tty.master(), keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // What the terminal shows of the typing, "\n" shown as "\r\n".
  std::string shown(std::size_t size) { return read_bytes(tty.master(), size); }
};

// The settings that the program changes and must put back.
bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(Keyboard, BackspaceErasesAWholeChineseCharacterOnScreenAndInTheFile) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), small_class);
  at_keyboard k(dir.path());
  const termios before = k.before;
  const std::string first = load_done() + menu_lines();
  ASSERT_EQ(read_bytes(k.out, first.size()), first);
  k.type("a\n");
  ASSERT_EQ(read_bytes(k.out, add_prompt().size()), add_prompt());
  k.type(gbk("王小华") + "\x7f" + gbk("明 20260150 70\n") + "ESC\n");
  ASSERT_EQ(read_bytes(k.out, menu_lines().size()), menu_lines());
  k.type("e\n");
  EXPECT_EQ(read_bytes(k.out, saved().size()), saved());
  EXPECT_EQ(wait_for_exit(k.pid), 0);
  const std::string screen = marks_on + "a\r\n" + gbk("王小华") + "\b\b  \b\b" +
                             gbk("明 20260150 70") + "\r\nESC\r\ne\r\n" + marks_off;
  EXPECT_EQ(k.shown(screen.size()), screen);
  EXPECT_EQ(read_file(dir.file("datain.txt")), small_class + gbk("王小明 20260150 70\n"));
  termios after;
  ASSERT_EQ(tcgetattr(k.tty.slave(), &after), 0);
  EXPECT_TRUE(same_settings(before, after)) << "the terminal's settings were not put back";
}

TEST(Keyboard, CtrlCWithUnsavedChangesWarnsFirstAndTheSecondAbandons) {
  const std::string added = "C 1003 70\n";
  const struct {
    const char* what;
    bool change;
    std::string after_warning;  // typed once the warning has shown; none: no warning
    int status;
    std::string err;
    std::string file;
  } cases[] = {
      // The "e" typed before Ctrl-C stays on its line, and Enter sends it.
      {"a change, Ctrl-C, then Enter", true, "\n", 0, warning, small_class + added},
      {"a change, Ctrl-C twice", true, "\x03", 130, warning, small_class},
      {"no change, Ctrl-C once", false, "", 130, "", small_class},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_dir dir;
    write_file(dir.file("datain.txt"), small_class);
    at_keyboard k(dir.path());
    const termios before = k.before;
    std::string out = load_done() + menu_lines();
    ASSERT_EQ(read_bytes(k.out, out.size()), out);
    std::string screen = marks_on;
    if (c.change) {
      k.type("a\n");
      ASSERT_EQ(read_bytes(k.out, add_prompt().size()), add_prompt());
      k.type(added + "ESC\n");
      ASSERT_EQ(read_bytes(k.out, menu_lines().size()), menu_lines());
      screen += "a\r\nC 1003 70\r\nESC\r\n";
    }
    // Its echo shows that the program waits for keys: Ctrl-C finds it there.
    k.type("e");
    screen += "e";
    ASSERT_EQ(k.shown(screen.size()), screen);
    k.type("\x03");
    std::string err;
    if (!c.after_warning.empty()) {
      read_until(k.err, err, warning.size());
      ASSERT_EQ(err, warning);
      k.type(c.after_warning);
    }
    EXPECT_EQ(wait_for_exit(k.pid), c.status);
    read_until(k.err, err, c.err.size() + 1);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(read_file(dir.file("datain.txt")), c.file);
    EXPECT_EQ(listing(dir.path()), "datain.txt\n");
    termios after;
    ASSERT_EQ(tcgetattr(k.tty.slave(), &after), 0);
    EXPECT_TRUE(same_settings(before, after)) << "the terminal's settings were not put back";
  }
}

}  // namespace
}  // namespace quillmark::testing

namespace quillmark::testing {
namespace {

// A signal whose default action ends the program, sent while a line is
// being typed: the terminal's settings come back and the marks go off, then
// the signal ends the program as it would have, and the status says so.
TEST(Keyboard, EverySignalThatEndsTheProgramPutsTheTerminalBackFirst) {
  const int signals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,  SIGXCPU,
                         SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGABRT,  SIGTRAP,
                         SIGSYS,  SIGIO,   SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMAX};
  // No core files in the scratch folders; the status still tells of one.
  rlimit core_before;
  getrlimit(RLIMIT_CORE, &core_before);
  rlimit no_core = core_before;
  no_core.rlim_cur = 0;
  setrlimit(RLIMIT_CORE, &no_core);
  for (const int number : signals) {
    SCOPED_TRACE(strsignal(number));
    scratch_dir dir;
    write_file(dir.file("datain.txt"), small_class);
    at_keyboard k(dir.path());
    const std::string first = load_done() + menu_lines();
    ASSERT_EQ(read_bytes(k.out, first.size()), first);
    k.type("a");
    ASSERT_EQ(k.shown(marks_on.size() + 1), marks_on + "a");
    kill(k.pid, number);
    EXPECT_EQ(wait_for_exit(k.pid), 128 + number);
    EXPECT_EQ(k.shown(marks_off.size()), marks_off);
    termios after;
    ASSERT_EQ(tcgetattr(k.tty.slave(), &after), 0);
    EXPECT_TRUE(same_settings(k.before, after)) << "the terminal's settings were not put back";
    EXPECT_EQ(read_file(dir.file("datain.txt")), small_class);
  }
  setrlimit(RLIMIT_CORE, &core_before);
}

// A line typed is one piece of a mode line's read: 998 bytes and the line
// break. Keys beyond ring the bell, and the line still becomes one record.
TEST(Keyboard, ATypedLineHoldsNineHundredAndNinetyEightBytes) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), small_class);
  at_keyboard k(dir.path(), {}, 1200);
  const std::string first = load_done() + menu_lines();
  ASSERT_EQ(read_bytes(k.out, first.size()), first);
  k.type("a\n");
  ASSERT_EQ(read_bytes(k.out, add_prompt().size()), add_prompt());
  // Blanks after the score are ignored, so the line's end may lie anywhere.
  const std::string long_line = "C 1003 70" + std::string(998 - 9, ' ');
  k.type(long_line + "yy" + "\n");
  k.type("ESC\n");
  ASSERT_EQ(read_bytes(k.out, menu_lines().size()), menu_lines());
  k.type("e\n");
  EXPECT_EQ(read_bytes(k.out, saved().size()), saved());
  EXPECT_EQ(wait_for_exit(k.pid), 0);
  const std::string screen = marks_on + "a\r\n" + long_line + "\a\a\r\nESC\r\ne\r\n" + marks_off;
  EXPECT_EQ(k.shown(screen.size()), screen);
  EXPECT_EQ(read_file(dir.file("datain.txt")), small_class + "C 1003 70\n");
}

// Keys typed while the data file loads (its first read held back by strace
// for a second and a half) are not echoed by the terminal as well: the program's
// settings are in place before the load.
TEST(Keyboard, KeysTypedDuringTheLoadShowOnce) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), small_class);
  ASSERT_EQ(std::system("command -v strace >/dev/null"), 0)
      << "strace not found (Debian package strace)";
  // LeakSanitizer cannot work under strace.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string options =
      std::string("ASAN_OPTIONS=") + (sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0";
  at_keyboard k(dir.path(), {"env", options, "strace", "-f", "-qq", "-o", "/dev/null", "-P",
                             dir.file("datain.txt"), "-e", "trace=read", "-e",
                             "inject=read:delay_enter=1500000:when=1"});
  // Typed once the program has started and before the load has ended.
  const timespec start = {0, 500 * 1000000L};
  nanosleep(&start, nullptr);
  k.type("a\n");
  const std::string first = load_done() + menu_lines() + add_prompt();
  ASSERT_EQ(read_bytes(k.out, first.size()), first);
  k.type("ESC\ne\n");
  EXPECT_EQ(read_bytes(k.out, menu_lines().size() + saved().size()), menu_lines() + saved());
  EXPECT_EQ(wait_for_exit(k.pid), 0);
  const std::string screen = marks_on + "a\r\nESC\r\ne\r\n" + marks_off;
  EXPECT_EQ(k.shown(screen.size() + 1), screen);
}

}  // namespace
}  // namespace quillmark::testing
