#include "console/session.h"

#include <unistd.h>

#include <cstring>

#include "console/command_line.h"
#include "console/load.h"
#include "console/output.h"
#include "console/signals.h"
#include "console/standard_streams.h"
#include "console/texts.h"
#include "records/save.h"

namespace quillmark {
namespace {

// The table and the buffer live for the whole run and start all zero.
student_table a;
shared_line line_buffer;

// A person at a terminal sees every line, each prompt before the program
// waits; a script gets large writes. Input that is not a terminal is read in
// large blocks too, rather than the 4 KiB that stdio picks for a file.
// Output in writes of 256 KiB rather than 64 KiB made a session of command
// lines or of reports some 10% faster; 512 KiB gained little more and can
// add as much to the memory a session uses.
void set_buffering(console io) {
  static char out_block[1 << 18];
  static char in_block[1 << 16];
  const bool terminal_in = isatty(STDIN_FILENO);
  if (terminal_in || isatty(STDOUT_FILENO))
    std::setvbuf(io.out, out_block, _IOLBF, sizeof out_block);
  else
    std::setvbuf(io.out, out_block, _IOFBF, sizeof out_block);
  if (!terminal_in) std::setvbuf(io.in, in_block, _IOFBF, sizeof in_block);
}

void report_error(std::FILE* err, std::string_view message, int error) {
  put(err, message);
  put(err, std::strerror(error));
  put(err, "\n");
}

}  // namespace

int run(int argc, char** argv, command_loop_function loop) {
  // Nothing can be said without the streams; there is nothing to save yet.
  if (open_closed_standard_descriptors() != 0) return 1;
  ignore_write_signals();
  if (argc > 1) return answer_arguments(argc, argv, stdout, stderr);
  const console io{open_console_input(), open_console_output(), stderr};
  set_buffering(io);
  int student_count = 0;
  data_file file;
  if (const int error =
          load_data_file(data_file_name, file, a, student_count, line_buffer, io.err)) {
    report_error(io.err, texts::unreadable, error);
    return 1;
  }
  // Only now: a hangup during the load has nothing typed to keep, and its
  // default action leaves the file as it was.
  end_input_on_hangup();
  put(io.out, texts::load_done);
  loop(a, student_count, line_buffer, io);
  int error;
  {
    // A signal in the middle of the save would leave the temporary file; it
    // waits until the file is replaced or the failed save has cleaned up.
    const stop_signals_held held;
    error = save_data_file(data_file_name, a, student_count, file);
    // The bytes beyond the table are copied by now, or never will be.
    close_data_file(file);
  }
  int status = 0;
  if (error != 0) {
    std::fflush(io.out);
    report_error(io.err, texts::save_failed, error);
    status = 1;
  } else {
    put(io.out, texts::saved);
  }
  std::fflush(io.out);
  if (const int input_error = console_input_error()) {
    report_error(io.err, texts::input_failed, input_error);
    status = 1;
  }
  if (const int output_error = console_output_error()) {
    report_error(io.err, texts::output_failed, output_error);
    status = 1;
  }
  return status;
}

}  // namespace quillmark
