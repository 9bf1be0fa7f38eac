#include "console/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quillmark {
namespace {

volatile sig_atomic_t hangup = 0;
// An open /dev/null, ready before the first signal can come.
int null_fd = -1;

// A flag alone cannot stop a read that is about to block: the signal may come
// between the test of the flag and the read. So the handler also puts
// /dev/null in place of descriptor 0. A read blocked at that moment returns
// EINTR (the handler is installed without SA_RESTART), and every later read
// finds the end of input, whenever the signal came.
extern "C" void on_hangup(int) {
  const int saved_errno = errno;
  hangup = 1;
  if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);
  errno = saved_errno;
}

sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

int open_closed_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the one just found closed.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) return errno;
    if (opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
  return 0;
}

void ignore_write_signals() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

void end_input_on_hangup() {
  null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null_fd < 0) return;
  struct sigaction action = {};
  action.sa_handler = on_hangup;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  const int hangup_signals[] = {SIGHUP, SIGTERM};
  for (const int signal_number : hangup_signals) {
    // A signal ignored from the start (nohup) stays ignored.
    struct sigaction before;
    if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
      sigaction(signal_number, &action, nullptr);
  }
}

bool hung_up() { return hangup != 0; }

void note_hangup() { hangup = 1; }

stop_signals_held::stop_signals_held() {
  const sigset_t set = stop_signals();
  sigprocmask(SIG_BLOCK, &set, &before_);
}

stop_signals_held::~stop_signals_held() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace quillmark
