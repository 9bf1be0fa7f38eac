#include "console/standard_streams.h"

#include <unistd.h>

#include <cerrno>

#include "console/signals.h"

namespace quillmark {
namespace {

int input_error = 0;
int output_error = 0;
bool output_dropped = false;
// Whether the descriptors were terminals when the streams were made: after a
// hangup isatty says no more.
bool terminal_in = false;
bool terminal_out = false;

ssize_t read_input(void*, char* buffer, std::size_t size) {
  for (;;) {
    if (hung_up() || input_error != 0) return 0;
    const ssize_t got = read(STDIN_FILENO, buffer, size);
    if (got >= 0) return got;
    // EINTR without a hangup: a stop and continue, or another signal's
    // handler; the loop's test of the flag tells them apart.
    const int error = errno;
    if (error == EINTR) continue;
    // A terminal that went away fails its reads before SIGHUP arrives.
    if (error == EIO && terminal_in) {
      note_hangup();
      return 0;
    }
    input_error = error;
  }
}

ssize_t write_output(void*, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size && !output_dropped) {
    const ssize_t wrote = write(STDOUT_FILENO, data + done, size - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
      continue;
    }
    const int error = wrote < 0 ? errno : EIO;
    // A termination request must not wait for a reader that does not drain
    // the pipe: the output is given up so the save can follow.
    if (error == EINTR && !hung_up()) continue;
    if (error == EIO && terminal_out) note_hangup();
    if (!hung_up() && output_error == 0) output_error = error;
    output_dropped = true;
  }
  // What could not be written is dropped: reporting a short write would have
  // stdio try again at every later flush.
  return static_cast<ssize_t>(size);
}

}  // namespace

std::FILE* open_console_input() {
  terminal_in = isatty(STDIN_FILENO);
  cookie_io_functions_t functions = {};
  functions.read = read_input;
  std::FILE* in = fopencookie(nullptr, "r", functions);
  return in != nullptr ? in : stdin;
}

std::FILE* open_console_output() {
  terminal_out = isatty(STDOUT_FILENO);
  cookie_io_functions_t functions = {};
  functions.write = write_output;
  std::FILE* out = fopencookie(nullptr, "w", functions);
  return out != nullptr ? out : stdout;
}

int console_input_error() { return input_error; }

int console_output_error() { return output_error; }

}  // namespace quillmark
