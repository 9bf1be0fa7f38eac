#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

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

// Line editing: a descriptor of standard input's terminal of its own, so the
// settings can be put back after a hangup put /dev/null on descriptor 0, and
// the one the echo goes to. -1 while the program does not edit lines.
int terminal_fd = -1;
int echo_fd = -1;
termios settings_before;
termios editing_settings;
// Set by SIGCONT when the program was continued in the background, where a
// change of the settings would stop it: the next read applies them.
volatile sig_atomic_t settings_due = 0;
volatile sig_atomic_t unsaved = 0;
volatile sig_atomic_t warned = 0;
// Whether the line being typed holds anything, and whether something was
// written across it (the warning, or a shell while the program was stopped)
// since the last read.
volatile sig_atomic_t line_open = 0;
volatile sig_atomic_t line_crossed = 0;
bool error_is_terminal = false;
const char* warning_data = nullptr;
std::size_t warning_size = 0;

// The terminal marks pasted text while the program edits lines, so that a
// line break in it is known for one; a shell after the program may not want
// the marks.
constexpr char paste_marks_on[] = "\x1b[?2004h";
constexpr char paste_marks_off[] = "\x1b[?2004l";

void write_fully(int fd, const char* data, std::size_t size);

// Only async-signal-safe calls: the handlers of the signals use it.
void put_back_settings() {
  if (terminal_fd < 0) return;
  if (echo_fd >= 0) write_fully(echo_fd, paste_marks_off, sizeof paste_marks_off - 1);
  tcsetattr(terminal_fd, TCSANOW, &settings_before);
}

void apply_settings() {
  tcsetattr(terminal_fd, TCSANOW, &editing_settings);
  if (echo_fd >= 0) write_fully(echo_fd, paste_marks_on, sizeof paste_marks_on - 1);
}

void put_back_at_exit() { put_back_settings(); }

void write_fully(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = write(fd, data, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
}

// An interrupt or quit that ends the program: the terminal's settings first,
// then the default action, which takes effect as the handler returns. Only
// the first Ctrl-C typed at the terminal (sent by the kernel, not by kill)
// with unsaved changes is a warning instead.
extern "C" void on_interrupt(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  if (signal_number == SIGINT && info != nullptr && info->si_code == SI_KERNEL && unsaved != 0 &&
      warned == 0) {
    warned = 1;
    if (line_open != 0 && error_is_terminal) {
      write_fully(STDERR_FILENO, "\n", 1);
      line_crossed = 1;
    }
    write_fully(STDERR_FILENO, warning_data, warning_size);
    errno = saved_errno;
    return;
  }
  put_back_settings();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
  errno = saved_errno;
}

// The editing settings again, unless the program is in the background,
// where that would stop it once more: then the next read applies them.
// Whether the program is in the foreground.
bool apply_editing_settings() {
  if (tcgetpgrp(terminal_fd) == getpgrp()) {
    apply_settings();
    return true;
  }
  settings_due = 1;
  return false;
}

// After a stop the shell has written below the line being typed: it wants
// showing again.
void resumed() {
  if (line_open != 0) line_crossed = 1;
}

// Ctrl-Z: the settings as they were, then the default stop; on continuing,
// the handler is put back.
extern "C" void on_stop(int signal_number) {
  const int saved_errno = errno;
  put_back_settings();
  struct sigaction stop = {}, before;
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(signal_number, &stop, &before);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  raise(signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  sigaction(signal_number, &before, nullptr);
  // An orphaned process group (the program leads its session, as under
  // luit) does not stop at all, and no SIGCONT comes.
  apply_editing_settings();
  errno = saved_errno;
}

// Continued, by fg or after a stop the program did not ask for (SIGSTOP).
// Continued in the background (bg), the line is drawn again only once it
// is brought back: the terminal below it belongs to the shell meanwhile.
extern "C" void on_continue(int) {
  const int saved_errno = errno;
  if (apply_editing_settings()) resumed();
  errno = saved_errno;
}

// Every other signal whose default action ends the program: the terminal's
// settings first, then the default action, so that the status and a core
// dump are what they would have been. The handler runs with the signal held
// and, but where a system keeps it for SIGILL and SIGTRAP, the default
// action back (SA_RESETHAND): the raise takes effect as it returns, and a
// fault comes again at once.
extern "C" void on_fatal(int signal_number) {
  put_back_settings();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// A stack of its own, for a fault that a stack overflow caused.
alignas(16) char fatal_stack[64 * 1024];

void handle(int signal_number, struct sigaction& action);

// Interrupt and quit have handlers of their own, and a hangup and a request
// to terminate get theirs after the load; until then they end the program as
// these do. A signal ignored from the start stays ignored.
void handle_fatal_signals() {
  stack_t stack = {};
  stack.ss_sp = fatal_stack;
  stack.ss_size = sizeof fatal_stack;
  const bool own_stack = sigaltstack(&stack, nullptr) == 0;
  struct sigaction action = {};
  action.sa_handler = on_fatal;
  action.sa_flags = static_cast<int>(SA_RESETHAND | (own_stack ? SA_ONSTACK : 0u));
  const int fatal[] = {SIGHUP,  SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                       SIGXCPU, SIGXFSZ, SIGPIPE, SIGSEGV, SIGBUS,  SIGFPE,    SIGILL,
                       SIGABRT, SIGTRAP, SIGSYS,  SIGIO,   SIGPWR,  SIGSTKFLT};
  for (const int signal_number : fatal) handle(signal_number, action);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
    handle(signal_number, action);
}

// The terminal's width, read again after a resize.
volatile sig_atomic_t resized = 1;
std::size_t columns = 0;

extern "C" void on_resize(int) { resized = 1; }

// Installs `action` for `signal_number` unless the signal was ignored from
// the start, as a shell ignores it for a program run in the background.
void handle(int signal_number, struct sigaction& action) {
  sigemptyset(&action.sa_mask);
  struct sigaction before;
  if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
    sigaction(signal_number, &action, nullptr);
}

void handle(int signal_number, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  handle(signal_number, action);
}

void handle(int signal_number, void (*handler)(int, siginfo_t*, void*)) {
  struct sigaction action = {};
  action.sa_sigaction = handler;
  action.sa_flags = SA_SIGINFO;
  handle(signal_number, action);
}

// Reads standard input, retrying an interruption, except that with `keys` an
// interrupt's warning written across the typed line returns EINTR. With
// `soon`, no more than about 50 ms are waited for: EAGAIN then.
long read_standard_input(char* buffer, std::size_t size, int& error, bool keys = false,
                         bool soon = false) {
  for (;;) {
    if (hangup != 0) return 0;
    // Continued in the background, the program stops here until it is
    // brought back, and is then in the foreground: the line may want
    // drawing again at once.
    if (settings_due != 0) {
      settings_due = 0;
      apply_settings();
    }
    if (keys && line_crossed != 0) {
      line_crossed = 0;
      error = EINTR;
      return -1;
    }
    if (soon) {
      pollfd ready = {STDIN_FILENO, POLLIN, 0};
      const int found = poll(&ready, 1, 50);
      if (found < 0 && errno == EINTR) continue;
      if (found == 0) {
        error = EAGAIN;
        return -1;
      }
    }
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
  return read_standard_input(buffer, size, error);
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

bool start_line_editing(bool& echo) {
  echo = echo_fd >= 0;
  if (terminal_fd >= 0) return true;
  if (!is_terminal(standard::input) || tcgetattr(STDIN_FILENO, &settings_before) != 0) return false;
  const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return false;
  editing_settings = settings_before;
  editing_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  editing_settings.c_cc[VMIN] = 1;
  editing_settings.c_cc[VTIME] = 0;
  // A terminal that did not echo gets no echo, and no marks around pasted
  // text either. One opened for reading only (as by "<" in a shell) is
  // written through /dev/tty, when that is the same terminal.
  if ((settings_before.c_lflag & ECHO) != 0) {
    const int access = fcntl(STDIN_FILENO, F_GETFL) & O_ACCMODE;
    if (access == O_RDWR || access == O_WRONLY) {
      echo_fd = fd;
    } else {
      const int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
      struct stat in, opened;
      if (tty >= 0 && fstat(STDIN_FILENO, &in) == 0 && fstat(tty, &opened) == 0 &&
          in.st_rdev == opened.st_rdev)
        echo_fd = tty;
      else if (tty >= 0)
        close(tty);
    }
  }
  terminal_fd = fd;
  error_is_terminal = is_terminal(standard::error);
  // The handlers come before the change, so that no signal finds the
  // settings changed and nothing to put them back.
  atexit(put_back_at_exit);
  handle(SIGINT, on_interrupt);
  handle(SIGQUIT, on_interrupt);
  handle(SIGTSTP, on_stop);
  handle(SIGCONT, on_continue);
  handle(SIGWINCH, on_resize);
  handle_fatal_signals();
  // TCSANOW: what was typed ahead stays to be read.
  if (tcsetattr(terminal_fd, TCSANOW, &editing_settings) != 0) {
    if (echo_fd >= 0 && echo_fd != terminal_fd) close(echo_fd);
    echo_fd = -1;
    close(terminal_fd);
    terminal_fd = -1;
    return false;
  }
  if (echo_fd >= 0) write_fully(echo_fd, paste_marks_on, sizeof paste_marks_on - 1);
  echo = echo_fd >= 0;
  return true;
}

void echo_to_terminal(const char* data, std::size_t size) {
  if (echo_fd >= 0 && hangup == 0) write_fully(echo_fd, data, size);
}

long read_keys(char* buffer, std::size_t size, bool open, bool soon, int& error) {
  line_open = open ? 1 : 0;
  const long got = read_standard_input(buffer, size, error, true, soon);
  line_open = 0;
  return got;
}

std::size_t terminal_columns() {
  if (terminal_fd < 0) return 0;
  if (resized != 0) {
    resized = 0;
    winsize size = {};
    columns = ioctl(terminal_fd, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
  }
  return columns;
}

void set_interrupt_warning(const char* data, std::size_t size) {
  warning_data = data;
  warning_size = size;
}

void set_unsaved_changes(bool changed) { unsaved = changed ? 1 : 0; }

}  // namespace quillmark::platform
