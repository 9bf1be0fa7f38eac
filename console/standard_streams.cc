#include "console/standard_streams.h"

#include "console/line_editor.h"
#include "console/line_reads.h"
#include "console/texts.h"
#include "platform/console.h"

namespace quillmark {
namespace {

// Large blocks for a script: a write of 256 KiB takes a session's output in
// few calls, and a read of 64 KiB a script's input. Into a regular file the
// writes keep to the file's blocks of that size, and the buffer has room
// beyond the block for what is put together in place there (a whole report)
// before it is written.
constexpr std::size_t output_size = 256 * 1024;
constexpr std::size_t output_room = 64 * 1024;
constexpr std::size_t input_size = 64 * 1024;
constexpr std::size_t error_size = 16 * 1024;

char output_buffer[output_size + output_room];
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
// Whether the lines read belong to a mode, and whether a person types them.
bool in_mode = false;
bool warns = false;

constexpr platform::lasting_text warning_at_command = {texts::interrupt_again.data(),
                                                       texts::interrupt_again.size()};
constexpr platform::lasting_text warning_in_mode = {texts::interrupt_again_in_mode.data(),
                                                    texts::interrupt_again_in_mode.size()};
constexpr platform::lasting_text abandoned = {texts::abandoned.data(), texts::abandoned.size()};
constexpr platform::lasting_text press_any_key = {texts::press_any_key.data(),
                                                  texts::press_any_key.size()};

// Before each wait for a line the handler of an interrupt learns whether
// anything is unsaved, and which warning fits: it cannot look at the book
// itself, and the book does not change while a line is typed. Each wait is
// for a new line, the one before having been entered, so a warning given is
// given again.
long read_standard_input(void*, char* buffer, std::size_t size, int& error) {
  if (watched) err.flush();
  if (watched_book != nullptr)
    platform::set_unsaved_changes(watched_book->edits() != edits_at_load);
  if (warns) platform::set_interrupt_warning(in_mode ? &warning_in_mode : &warning_at_command);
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

long long output_offset(void*) { return platform::standard_output_offset(); }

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
  // A file takes whole blocks at the offsets of its blocks faster than
  // blocks that straddle them.
  if (!terminal_in && !terminal_out)
    out.align_to_blocks({output_offset, nullptr}, output_size, sizeof output_buffer);
  // Reading a file waits for nobody, so nothing need show before it.
  if (platform::standard_input_may_wait()) in.tie(&out);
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
  watched_book = &book;
  edits_at_load = book.edits();
  platform::set_abandon_texts(&abandoned, &press_any_key);
  if (!terminal_in) return;
  warns = true;
  take_terminal_keys();
}

void forget_changes() {
  watched_book = nullptr;
  platform::set_unsaved_changes(false);
}

void reading_mode_lines(bool mode) { in_mode = mode; }

}  // namespace quillmark
