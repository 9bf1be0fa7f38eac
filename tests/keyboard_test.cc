// The teacher at the keyboard, on a pseudo-terminal set as a new terminal is
// (with iutf8, as luit's): the real binary edits the lines itself, so a
// Backspace erases a whole GBK character, and the first Ctrl-C with unsaved
// changes only warns. Standard output and error are pipes, so the echo that
// reaches the terminal is all the program's own.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/gbk.h"
#include "tests/run_program.h"
#include "tests/terminal.h"

namespace quillmark::testing {
namespace {

const std::string small_class = "A 1001 95\nB 1002 58\n";
const std::string warning = gbk("再按一次Ctrl+C放弃本次的所有修改；输入e保存并退出\n");

// The full edition in a session of its own, the terminal its controlling
// terminal and standard input, so that Ctrl-C typed there signals it.
struct at_keyboard {
  terminal tty{terminal::mode::typed};
  termios before{};  // the terminal's settings before the program starts
  pid_t pid = -1;
  int out = -1;
  int err = -1;

  explicit at_keyboard(const std::string& dir) {
    // Taken before the program can change them, which it may do at once.
    if (tcgetattr(tty.slave(), &before) != 0) std::abort();
    const pipe_ends out_pipe = make_pipe(), err_pipe = make_pipe();
    pid = start_program({full_binary}, dir, {the_terminal, out_pipe.write, err_pipe.write},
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
  const std::string screen =
      "a\r\n" + gbk("王小华") + "\b\b  \b\b" + gbk("明 20260150 70") + "\r\nESC\r\ne\r\n";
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
    std::string screen;
    if (c.change) {
      k.type("a\n");
      ASSERT_EQ(read_bytes(k.out, add_prompt().size()), add_prompt());
      k.type(added + "ESC\n");
      ASSERT_EQ(read_bytes(k.out, menu_lines().size()), menu_lines());
      screen = "a\r\nC 1003 70\r\nESC\r\n";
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
