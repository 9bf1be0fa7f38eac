#include "console/session.h"

#include <unistd.h>

#include <cstring>

#include "console/load.h"
#include "console/output.h"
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
// Standard error gets a line buffer: a warning is put together from several
// pieces, and goes out whole in one write rather than one write per piece.
void set_buffering(console io) {
  static char out_block[1 << 16];
  static char in_block[1 << 16];
  static char err_block[1 << 12];
  std::setvbuf(io.err, err_block, _IOLBF, sizeof err_block);
  const bool terminal_in = isatty(fileno(io.in));
  if (terminal_in || isatty(fileno(io.out)))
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

int run(command_loop_function loop) {
  const console io{stdin, stdout, stderr};
  set_buffering(io);
  int student_count = 0;
  data_file file;
  load_notes notes;
  if (const int error =
          load_data_file(data_file_name, file, a, student_count, line_buffer, io.err, &notes)) {
    report_error(io.err, texts::unreadable, error);
    return 1;
  }
  // Lines named at the load: the save will keep the old file as datain.txt.bak then.
  [[maybe_unused]] const bool keep_backup = notes.lines_not_kept > 0;
  put(io.out, texts::load_done);
  loop(a, student_count, line_buffer, io);
  const int error = save_data_file(data_file_name, a, student_count, file);
  // The bytes beyond the table are copied by now, or never will be.
  close_data_file(file);
  if (error != 0) {
    std::fflush(io.out);
    report_error(io.err, texts::save_failed, error);
    return 1;
  }
  put(io.out, texts::saved);
  return 0;
}

}  // namespace quillmark
