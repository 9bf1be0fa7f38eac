// Test helpers: a pseudo-terminal for the real binaries to read and write,
// and the wait for a program started on one.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace quillmark::testing {

// A pseudo-terminal. The test reads and writes the master; a program gets the
// slave, by its descriptor or by opening its name.
class terminal {
 public:
  enum class mode {
    raw,            // bytes pass unchanged: no echo, no line-break translation
    lines_no_echo,  // a line at a time, the end-of-input key works, no echo
    typed,          // as a new terminal is, echo and signal keys on, with iutf8 as under luit
  };

  explicit terminal(mode how = mode::raw);
  ~terminal();
  terminal(const terminal&) = delete;
  terminal& operator=(const terminal&) = delete;

  int master() const { return master_; }
  int slave() const { return slave_; }
  const std::string& slave_name() const { return slave_name_; }

  // Once the program holds the slave, the test lets go of it, so that the
  // master reads end when the program has gone.
  void close_slave();
  // Closing the master hangs the terminal up, as closing a window does.
  void close_master();

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slave_name_;
};

// Appends what `fd` gives to `got` until `got` holds `size` bytes or more, or
// nothing comes for five seconds; a program that holds back its output until
// more input arrives fails the comparison after this instead of hanging the
// test.
void read_until(int fd, std::string& got, std::size_t size);

// What `fd` gives, read as read_until reads it.
inline std::string read_bytes(int fd, std::size_t size) {
  std::string got;
  read_until(fd, got, size);
  return got;
}

// Waits for `pid` to end: its exit status, or 128 + the signal that ended it.
int wait_for_exit(pid_t pid);

}  // namespace quillmark::testing
