#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace quillmark::platform {
namespace {

volatile sig_atomic_t hangup = 0;
// An open /dev/null, ready before the first signal can come.
int null_fd = -1;
// Whether each standard descriptor was a terminal: -1 until first asked.
int terminal[3] = {-1, -1, -1};
// The signal mask to restore at release_stop_signals().
sigset_t mask_before;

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

}  // namespace

int prepare_standard_streams() {
  // A write to a closed pipe or past the file-size limit then fails with
  // EPIPE or EFBIG, as other failed writes do.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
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

bool is_terminal(standard stream) {
  int& known = terminal[static_cast<int>(stream)];
  if (known < 0) known = isatty(static_cast<int>(stream)) ? 1 : 0;
  return known == 1;
}

long read_input(char* buffer, std::size_t size, int& error) {
  for (;;) {
    if (hangup != 0) return 0;
    const ssize_t got = read(STDIN_FILENO, buffer, size);
    if (got >= 0) return got;
    // EINTR without a hangup: a stop and continue, or another signal's
    // handler; the test of the flag at the top tells them apart.
    if (errno == EINTR) continue;
    // A terminal that went away fails its reads before SIGHUP arrives.
    if (errno == EIO && is_terminal(standard::input)) {
      hangup = 1;
      return 0;
    }
    error = errno;
    return -1;
  }
}

int write_standard(standard stream, const char* data, std::size_t size) {
  const int fd = static_cast<int>(stream);
  while (size > 0) {
    std::size_t chunk = size;
    if (hangup != 0) {
      // Nobody may drain a pipe any more, and the hangup's signal has come
      // and gone: write only what goes in without a wait, a piece of no more
      // than the smallest size that a ready pipe takes whole.
      pollfd ready = {fd, POLLOUT, 0};
      if (poll(&ready, 1, 0) != 1) return EAGAIN;
      chunk = std::min<std::size_t>(size, 512);
    }
    const ssize_t wrote = write(fd, data, chunk);
    if (wrote > 0) {
      data += wrote;
      size -= static_cast<std::size_t>(wrote);
      continue;
    }
    const int error = wrote < 0 ? errno : EIO;
    // A hangup or termination request that interrupts a write ends it: the
    // output is given up so that the save can follow.
    if (error == EINTR && hangup == 0) continue;
    if (error == EIO && is_terminal(stream)) hangup = 1;
    return error;
  }
  return 0;
}

void widen_output_pipe([[maybe_unused]] std::size_t size) {
#if defined(F_SETPIPE_SZ)
  // A pipe holds 64 KiB by default, and a larger block would stop for the
  // reader several times. Anything but a pipe refuses, harmlessly, and so
  // may a system that limits the size of pipes.
  fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(size));
#endif
}

void end_input_on_hangup() {
  null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Without /dev/null the handler could not end a read about to block, so
  // the two signals keep their default action.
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

void hold_stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGQUIT);
  sigprocmask(SIG_BLOCK, &set, &mask_before);
}

void release_stop_signals() { sigprocmask(SIG_SETMASK, &mask_before, nullptr); }

}  // namespace quillmark::platform
