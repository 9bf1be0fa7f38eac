#include "console/standard_streams.h"

#include "platform/console.h"

namespace quillmark {
namespace {

// Large blocks for a script: a write of 256 KiB takes a session's output in
// few calls, and a read of 64 KiB a script's input.
constexpr std::size_t output_size = 256 * 1024;
constexpr std::size_t input_size = 64 * 1024;
constexpr std::size_t error_size = 16 * 1024;

char output_buffer[output_size];
char input_buffer[input_size];
char error_buffer[error_size];

bool terminal_in = false;
bool terminal_out = false;
// Whether a person may be watching: standard error is then flushed before
// each read too, so a warning shows before the program waits.
bool watched = false;

long read_standard_input(void*, char* buffer, std::size_t size, int& error);
int write_standard_stream(void* context, const char* data, std::size_t size);

// A write that fails after a hangup is no failure: nobody is left to read
// it. Either way the rest of that stream's output is dropped, so the run goes
// on to its save rather than wait on a reader that is gone.
struct standard_sink {
  platform::standard stream;
  bool dropped = false;
};

standard_sink output_sink{platform::standard::output};
standard_sink error_sink{platform::standard::error};

output_stream out({write_standard_stream, &output_sink}, output_buffer, output_size);
output_stream err({write_standard_stream, &error_sink}, error_buffer, error_size);
input_stream in({read_standard_input, nullptr}, input_buffer, input_size);

long read_standard_input(void*, char* buffer, std::size_t size, int& error) {
  if (watched) err.flush();
  return platform::read_input(buffer, size, error);
}

int write_standard_stream(void* context, const char* data, std::size_t size) {
  auto& sink = *static_cast<standard_sink*>(context);
  if (sink.dropped) return 0;
  const int error = platform::write_standard(sink.stream, data, size);
  if (error == 0) return 0;
  sink.dropped = true;
  return platform::hung_up() ? 0 : error;
}

output_stream::buffering buffered(bool line) {
  return line ? output_stream::buffering::line : output_stream::buffering::block;
}

}  // namespace

console open_standard_console() {
  terminal_in = platform::is_terminal(platform::standard::input);
  terminal_out = platform::is_terminal(platform::standard::output);
  watched = terminal_in || terminal_out || platform::is_terminal(platform::standard::error);
  // A person at a terminal sees each line as it is put, and each prompt
  // before the read that waits; a script gets large writes.
  out.set_buffering(buffered(terminal_in || terminal_out));
  err.set_buffering(buffered(watched));
  in.tie(&out);
  platform::widen_output_pipe(output_size);
  return {in, out, err};
}

bool console_input_is_terminal() { return terminal_in; }

bool console_output_is_terminal() { return terminal_out; }

int console_input_error() { return in.error(); }

int console_output_error() { return out.error(); }

}  // namespace quillmark
