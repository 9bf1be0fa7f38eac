#include "console/standard_streams.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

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

// Texts that are written from where they lie. A script of ten thousand "c"
// lines writes the same report bytes again and again; copying each report
// into the stream's buffer, only for the kernel to copy it out again from
// memory just written, made such a session take 1.47 times the floor's time
// (bench/run), 1.16 in place. Each text handed over is noted with the place
// in the buffer where it belongs, and the flush writes the buffer's pieces
// and the texts in turn with one writev. A short text is cheaper to copy
// than to pass to the kernel as a piece of its own.
constexpr std::size_t in_place_minimum = 1024;
// Up to some 950 KiB of reports a flush, close to the floor's 1 MiB a write:
// with 48 (230 KiB, one buffer's worth) the same session took 1.33 times
// the floor's time.
constexpr int in_place_capacity = 200;

struct in_place_text {
  std::size_t at = 0;  // where it belongs: after this many bytes of the buffer
  std::string_view text;
};

std::FILE* console_out = nullptr;
constinit in_place_text in_place[in_place_capacity];
int in_place_count = 0;

// Writes the pieces of `pieces` in turn, however many calls that takes; a
// failure is handled as write_output describes.
void write_pieces(iovec* pieces, int count) {
  while (count > 0 && !output_dropped) {
    const ssize_t wrote = writev(STDOUT_FILENO, pieces, count);
    if (wrote > 0) {
      auto left = static_cast<std::size_t>(wrote);
      while (count > 0 && left >= pieces->iov_len) {
        left -= pieces->iov_len;
        ++pieces;
        --count;
      }
      if (count > 0) {
        pieces->iov_base = static_cast<char*>(pieces->iov_base) + left;
        pieces->iov_len -= left;
      }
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
}

ssize_t write_output(void*, const char* data, std::size_t size) {
  // Kept off the stack, which this would take 6 KiB deeper on every run.
  static iovec pieces[2 * in_place_capacity + 1];
  // The buffer is flushed from its start, so the places noted by
  // put_in_place are places in `data`.
  int count = 0;
  std::size_t at = 0;
  for (int i = 0; i < in_place_count; ++i) {
    const in_place_text& t = in_place[i];
    if (t.at > at) pieces[count++] = {const_cast<char*>(data + at), t.at - at};
    pieces[count++] = {const_cast<char*>(t.text.data()), t.text.size()};
    at = t.at;
  }
  in_place_count = 0;
  if (size > at) pieces[count++] = {const_cast<char*>(data + at), size - at};
  write_pieces(pieces, count);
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
  console_out = fopencookie(nullptr, "w", functions);
  return console_out != nullptr ? console_out : stdout;
}

bool put_in_place([[maybe_unused]] std::FILE* out, [[maybe_unused]] std::string_view text) {
#if defined(__GLIBC__)
  // glibc leaves no room in the buffer of a stream that is line buffered or
  // unbuffered. A buffer that holds a byte before the text holds it until
  // the flush, so the flush comes to write_output, which an empty buffer
  // would not.
  if (out != console_out || console_out == nullptr || text.size() < in_place_minimum ||
      out->_IO_write_end <= out->_IO_write_ptr || out->_IO_write_ptr == out->_IO_write_base)
    return false;
  if (in_place_count == in_place_capacity) {
    std::fflush(out);
    return false;
  }
  in_place[in_place_count++] = {static_cast<std::size_t>(out->_IO_write_ptr - out->_IO_write_base),
                                text};
  return true;
#else
  return false;
#endif
}

void release_in_place(std::FILE* out) {
  if (out == console_out && in_place_count > 0) std::fflush(out);
}

bool console_input_is_terminal() { return terminal_in; }

bool console_output_is_terminal() { return terminal_out; }

int console_input_error() { return input_error; }

int console_output_error() { return output_error; }

}  // namespace quillmark
