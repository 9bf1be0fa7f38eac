/*
 * Opens a pseudo-terminal pair with the chosen line settings, then collects a program's output and
 * exit status; setup failures abort, later ones just return.
 */
#include "tests/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace quillmark::testing {

terminal::terminal(mode how) {
  // Close-on-exec matters: a master copy inherited by a started program would keep close_master
  // from hanging up.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
  slave_name_ = ptsname(master_);
  slave_ = open(slave_name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) std::abort();
  termios settings;
  if (tcgetattr(slave_, &settings) != 0) std::abort();
  if (how == mode::raw)
    cfmakeraw(&settings);
  else if (how == mode::lines_no_echo)
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  else
    settings.c_iflag |= IUTF8;
  if (tcsetattr(slave_, TCSANOW, &settings) != 0) std::abort();
}

terminal::~terminal() {
  close_slave();
  close_master();
}

void terminal::close_slave() {
  if (slave_ >= 0) close(slave_);
  // With -1 stored, the destructor cannot close a reused descriptor number.
  slave_ = -1;
}

void terminal::close_master() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

void read_until(int fd, std::string& got, std::size_t size) {
  while (got.size() < size) {
    pollfd p = {fd, POLLIN, 0};
    // The timeout restarts for each block, so steady output may take longer overall.
    if (poll(&p, 1, 5000) <= 0) return;
    char block[4096];
    const ssize_t n = read(fd, block, sizeof block);
    // On Linux a master read fails with EIO once no slave is open, so errors end the output too.
    if (n <= 0) return;
    got.append(block, static_cast<std::size_t>(n));
  }
}

int wait_for_exit(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace quillmark::testing
