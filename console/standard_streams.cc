#include "console/standard_streams.h"

#include "console/line_editor.h"
#include "console/line_reads.h"
#include "console/texts.h"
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
long read_keys(void*, char* buffer, std::size_t size, bool soon, int& error);
std::size_t terminal_columns(void*);
int echo_keys(void*, const char* data, std::size_t size);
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

// A terminal's lines as the program edits them: each with its line break
// is one piece of a mode line's read, so a line typed is a line read.
char edited_line[kept_line_size];
line_editor editor({read_keys, terminal_columns, nullptr}, {nullptr, nullptr}, edited_line,
                   sizeof edited_line);
bool editing = false;
bool editing_tried = false;
// The book whose changes since edit_terminal_lines() are unsaved, and its
// count of edits then.
const class_book* watched_book = nullptr;
std::uint32_t edits_at_load = 0;

// Before each wait for a line the handler of an interrupt learns whether
// anything is unsaved: it cannot look at the book itself, and the book does
// not change while a line is typed.
long read_standard_input(void*, char* buffer, std::size_t size, int& error) {
  if (watched) err.flush();
  if (watched_book != nullptr)
    platform::set_unsaved_changes(watched_book->edits() != edits_at_load);
  if (editing) return editor.read(buffer, size, error);
  return platform::read_input(buffer, size, error);
}

long read_keys(void*, char* buffer, std::size_t size, bool soon, int& error) {
  return platform::read_keys(buffer, size, editor.line_open(), soon, error);
}

std::size_t terminal_columns(void*) { return platform::terminal_columns(); }

int echo_keys(void*, const char* data, std::size_t size) {
  platform::echo_to_terminal(data, size);
  return 0;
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

void take_terminal_keys() {
  if (!terminal_in || editing_tried) return;
  editing_tried = true;
  bool echo = false;
  if (!platform::start_line_editing(echo)) return;
  editing = true;
  if (echo) editor.set_echo({echo_keys, nullptr});
}

void edit_terminal_lines(const class_book& book) {
  if (!terminal_in) return;
  watched_book = &book;
  edits_at_load = book.edits();
  platform::set_interrupt_warning(texts::interrupt_again.data(), texts::interrupt_again.size());
  take_terminal_keys();
}

void forget_changes() {
  watched_book = nullptr;
  platform::set_unsaved_changes(false);
}

}  // namespace quillmark
