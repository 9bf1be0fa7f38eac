#include "console/session.h"

#include <unistd.h>

#include <cstring>

#include "console/load.h"
#include "console/output.h"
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
void set_buffering(console io) {
  static char out_block[1 << 16];
  static char in_block[1 << 16];
  const bool terminal_in = isatty(fileno(io.in));
  if (terminal_in || isatty(fileno(io.out)))
    std::setvbuf(io.out, out_block, _IOLBF, sizeof out_block);
  else
    std::setvbuf(io.out, out_block, _IOFBF, sizeof out_block);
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

int run(command_loop_function loop) {
  const console io{stdin, stdout, stderr};
  set_buffering(io);
  // Nothing closes its folder: the descriptor, and the lock with it, last
  // until the process ends.
  claim held{{}, io.err};
  if (!claim_data_file(held)) return 1;
  int student_count = 0;
  data_file file;
  if (const int error =
          load_data_file(data_file_name, file, a, student_count, line_buffer, io.err)) {
    report_error(io.err, texts::unreadable, error);
    return 1;
  }
  warn_if_unsaveable(held.folder, io.err);
  put(io.out, texts::load_done);
  loop(a, student_count, line_buffer, io);
  // keep_backup stays false until the load can tell which lines the save
  // would write differently.
  const save_result saved =
      save_data_file(data_file_name, held.folder, a, student_count, file, /*keep_backup=*/false);
  if (saved.error != 0) {
    std::fflush(io.out);
    report_save_failure(io.err, saved, a, student_count, file);
    close_data_file(file);
    return 1;
  }
  // The bytes beyond the table are copied by now.
  close_data_file(file);
  put(io.out, texts::saved);
  if (saved.backup[0] != '\0') {
    put(io.err, texts::old_kept_as);
    put(io.err, saved.backup);
    put(io.err, "\n");
  }
  return 0;
}

}  // namespace quillmark
