#include "console/session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "console/command_line.h"
#include "console/load.h"
#include "console/output.h"
#include "console/signals.h"
#include "console/standard_streams.h"
#include "console/texts.h"
#include "records/data_folder.h"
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
// Standard error is buffered too: a warning is put together from several
// pieces and goes out whole, in one write for a person (a line buffer) and
// with the others in a block for a script, which may get thousands of them
// (an edit session of 100,000 dialogues warned 4,000 times, and a write for
// each took 14% of its time).
void set_buffering(console io) {
  static char out_block[1 << 18];
  static char in_block[1 << 16];
  static char err_block[1 << 14];
  const bool terminal_in = console_input_is_terminal();
  const bool terminal_out = console_output_is_terminal();
  const bool watched = terminal_in || terminal_out || isatty(STDERR_FILENO);
  std::setvbuf(io.err, err_block, watched ? _IOLBF : _IOFBF, sizeof err_block);
  std::setvbuf(io.out, out_block, terminal_in || terminal_out ? _IOLBF : _IOFBF, sizeof out_block);
  // A pipe holds 64 KiB: each write of a full block stopped four times for
  // the reader to empty it. One that holds a block takes it whole (reports
  // into a pipe: 1.31 times the floor's time before, 1.19 after). Anything
  // else than a pipe refuses, harmlessly, and so may a system that limits
  // the size of pipes.
  fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(sizeof out_block));
  if (!terminal_in) std::setvbuf(io.in, in_block, _IOFBF, sizeof in_block);
}

void report_error(std::FILE* err, std::string_view message, int error) {
  put(err, message);
  if (error == not_regular_file) {
    put(err, texts::not_regular);
  } else if (error == file_changed) {
    put(err, texts::changed_meanwhile);
  } else {
    put(err, std::strerror(error));
  }
  put(err, "\n");
}

// Where the session's data file lives, and who else is on it.
struct claim {
  data_folder folder;
  std::FILE* err;
};

void report_leftover(void* context, const char* name) {
  const claim& c = *static_cast<const claim*>(context);
  put(c.err, texts::leftover_removed);
  put(c.err, c.folder.shown);
  put(c.err, name);
  put(c.err, "\n");
}

// Before the load: finds the folder that holds the data file and locks it
// for the rest of the run, then clears what a killed run left there. A
// folder that cannot be found or locked only costs the lock; false when
// another run holds it.
bool claim_data_file(claim& c) {
  find_data_folder(data_file_name, c.folder);
  switch (lock_data_folder(c.folder)) {
    case lock_result::busy:
      put(c.err, texts::in_use);
      return false;
    case lock_result::taken:
      remove_leftovers(c.folder, report_leftover, &c);
      return true;
    case lock_result::not_taken:
      return true;
  }
  return true;
}

// After the load: says before any typing when the save will have to go
// elsewhere.
void warn_if_unsaveable(const data_folder& folder, std::FILE* err) {
  if (const int error = folder_write_error(folder))
    report_error(err, texts::cannot_save_here, error);
}

// After a failed save: where the records went instead, or the records.
void report_save_failure(std::FILE* err, const save_result& saved, const student_table& table,
                         int student_count, const data_file& file) {
  report_error(err, texts::save_failed, saved.error);
  if (saved.recovery[0] != '\0') {
    put(err, texts::saved_instead);
    put(err, saved.recovery);
    put(err, "\n");
    return;
  }
  put(err, texts::records_follow);
  write_unsaved(err, table, student_count, file, saved.tail_intact);
}

}  // namespace

int run(int argc, char** argv, command_loop_function loop) {
  // Nothing can be said without the streams; there is nothing to save yet.
  if (open_closed_standard_descriptors() != 0) return 1;
  ignore_write_signals();
  if (argc > 1) return answer_arguments(argc, argv, stdout, stderr);
  const console io{open_console_input(), open_console_output(), stderr};
  set_buffering(io);
  // Nothing closes its folder: the descriptor, and the lock with it, last
  // until the process ends.
  claim held{{}, io.err};
  if (!claim_data_file(held)) return 1;
  int student_count = 0;
  data_file file;
  load_notes notes;
  if (const int error =
          load_data_file(data_file_name, file, a, student_count, line_buffer, io.err, &notes)) {
    report_error(io.err, texts::unreadable, error);
    return 1;
  }
  // Lines named at the load: the save keeps the old file as datain.txt.bak.
  const bool keep_backup = notes.lines_not_kept > 0;
  warn_if_unsaveable(held.folder, io.err);
  // Only now: a hangup during the load has nothing typed to keep, and its
  // default action leaves the file as it was.
  end_input_on_hangup();
  put(io.out, texts::load_done);
  loop(a, student_count, line_buffer, io);
  save_result saved;
  {
    // A signal in the middle of the save would leave the temporary file; it
    // waits until the file is replaced or the failed save has cleaned up
    // and written its recovery file.
    const stop_signals_held signals_held;
    saved = save_data_file(data_file_name, held.folder, a, student_count, file, keep_backup);
  }
  int status = 0;
  if (saved.error != 0) {
    std::fflush(io.out);
    report_save_failure(io.err, saved, a, student_count, file);
    status = 1;
  } else {
    put(io.out, texts::saved);
    if (saved.backup[0] != '\0') {
      put(io.err, texts::old_kept_as);
      put(io.err, saved.backup);
      put(io.err, "\n");
    }
  }
  // The bytes beyond the table are copied by now, or never will be.
  close_data_file(file);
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
