#include "console/session.h"

#include <cerrno>
#include <cstring>

#include "console/command_line.h"
#include "console/line_reads.h"
#include "console/load.h"
#include "console/output.h"
#include "console/reasons.h"
#include "console/standard_streams.h"
#include "console/texts.h"
#include "platform/console.h"
#include "platform/data_folder.h"
#include "platform/file_system.h"
#include "records/export.h"
#include "records/save.h"

namespace quillmark {
namespace {

// The class book lives for the whole run and starts all zero.
class_book book;

// `message`, then why `result` is not ok, then a line break.
void report_error(output_stream& err, std::string_view message, const file_result& result) {
  put(err, message);
  switch (result.status) {
    case file_status::not_regular:
      put(err, texts::not_regular);
      break;
    case file_status::changed:
      put(err, texts::changed_meanwhile);
      break;
    case file_status::no_gbk_form:
      put(err, texts::no_gbk_form_prefix);
      put_number(err, result.line);
      put(err, texts::no_gbk_form);
      break;
    default:
      put_reason(err, result.error);
      break;
  }
  put(err, "\n");
}

// Where the session's data file lives, and who else is on it.
struct claim {
  const platform::file_system* fs = nullptr;
  platform::data_folder folder;
  output_stream* err = nullptr;
};

// The claim and the save's result, off the stack: each is larger than a page.
claim claimed;
save_result save_outcome;

void report_leftover(void* context, const char* name) {
  const claim& c = *static_cast<const claim*>(context);
  put(*c.err, texts::leftover_removed);
  put(*c.err, c.folder.shown);
  put(*c.err, name);
  put(*c.err, "\n");
}

// Before the load: finds the folder that holds the data file and locks it
// for the rest of the run, then clears what a killed run left there. A
// folder that cannot be found or locked only costs the lock; false when
// another run holds it.
bool claim_data_file(claim& c) {
  c.fs->find_folder(data_file_name, c.folder);
  if (c.folder.planted_link) {
    put(*c.err, texts::unreadable);
    put(*c.err, texts::planted_link);
    put(*c.err, "\n");
    return false;
  }
  switch (c.fs->lock(c.folder)) {
    case platform::lock_outcome::busy:
      put(*c.err, texts::in_use);
      return false;
    case platform::lock_outcome::taken:
      remove_leftovers(*c.fs, c.folder, report_leftover, &c);
      return true;
    case platform::lock_outcome::not_taken:
      put(*c.err, texts::not_locked);
      return true;
  }
  return true;
}

// After the load: what a teacher should know about the file before typing.
// A missing file is made at the save, unless the folder cannot take one,
// which the early warning has said.
void tell_about_file(const file_result& loaded, const data_file& file, bool saveable,
                     output_stream& err) {
  if (loaded.status == file_status::not_found && saveable) put(err, texts::no_data_file);
  // A save puts a new file in the name's place; the other names keep the old.
  if (file.loaded.links > 1) {
    put(err, texts::hard_links_prefix);
    put_number(err, static_cast<std::int32_t>(file.loaded.links - 1));
    put(err, texts::hard_links);
  }
}

// In a console window of its own, which closes with the program, the last
// message stays until the teacher has read it.
void keep_window_open(console io) {
  if (!platform::console_closes_at_exit()) return;
  io.out.flush();
  put(io.err, texts::press_any_key);
  io.err.flush();
  platform::wait_for_key();
}

// After the load: says before any typing when the save will have to go
// elsewhere; false then.
bool warn_if_unsaveable(const platform::file_system& fs, const platform::data_folder& folder,
                        output_stream& err) {
  // The teacher can clear the file's own attribute; the folder is not to blame.
  if (fs.read_only_attribute(folder)) {
    put(err, texts::read_only_file);
    return false;
  }
  const int error = fs.folder_write_error(folder);
  if (error != 0) report_error(err, texts::cannot_save_here, failure(error));
  // It may be closed before the save; if not, the save asks.
  if (error == 0 && fs.held_open(folder)) put(err, texts::held_open);
  return error == 0;
}

// At the save, when another program still holds datain.txt: asks the
// teacher at the console to close it. True for another try; false for the
// recovery file, on "q" or "Q" alone, at the end of input (a closed window
// ends it too) and when nobody is at a console.
bool ask_to_retry(void* context) {
  const console& io = *static_cast<const console*>(context);
  if (!platform::is_terminal(platform::standard::input) || platform::hung_up()) return false;
  io.out.flush();
  put(io.err, texts::close_and_retry);
  io.err.flush();
  if (!read_command_line(io.in, book.line_buffer)) return false;
  return !holds(book.line_buffer, "q") && !holds(book.line_buffer, "Q");
}

int write_to_stream(void* context, const char* data, std::size_t size) {
  static_cast<output_stream*>(context)->put(std::string_view(data, size));
  return 0;
}

// After a failed save: where the records went instead, or the records.
void report_save_failure(output_stream& err, const save_result& saved, const data_file& file) {
  report_error(err, texts::save_failed, saved.outcome);
  if (saved.recovery[0] != '\0') {
    put(err, texts::saved_instead);
    put(err, saved.recovery);
    put(err, "\n");
    return;
  }
  put(err, texts::records_follow);
  write_unsaved({write_to_stream, &err}, book, file, saved.tail_intact);
}

// Saves the book with the events that end the program held, so that a save
// is never cut in half: they wait until the file is replaced or the failed
// save has cleaned up and written its recovery file. From here on an
// interrupt is ignored, so the outcome is told and the status is the save's;
// also while the save asks about a program that holds the file.
void save(const claim& held, const data_file& file, bool keep_backup, console io,
          save_result& saved) {
  platform::hold_stop_signals();
  forget_changes();
  save_data_file(*held.fs, data_file_name, held.folder, book, file, keep_backup, saved,
                 {ask_to_retry, &io});
  platform::release_stop_signals();
}

// `export_failed`, the file as the command line gave it, and the reason.
void report_export_refused(output_stream& err, const char* path, std::string_view reason,
                           int error = 0) {
  put(err, texts::export_failed);
  put_quoted(err, path);
  put(err, ": ");
  if (reason.empty())
    put_reason(err, error);
  else
    put(err, reason);
  put(err, "\n");
}

// --export FILE: the records loaded as a session loads them, under its lock,
// written to FILE as a CSV table. Reads no input, saves nothing, and writes
// nothing on standard output. Returns the exit status: 0, or 1 when nothing
// was exported.
int run_export(const char* path, const platform::file_system& fs, console io) {
  claim& held = claimed;
  held.fs = &fs;
  held.err = &io.err;
  // Unlike a session, the export leaves a killed save's files to the next
  // session, which tells of them.
  fs.find_folder(data_file_name, held.folder);
  if (held.folder.planted_link) {
    put(io.err, texts::unreadable);
    put(io.err, texts::planted_link);
    put(io.err, "\n");
    io.err.flush();
    return 1;
  }
  switch (fs.lock(held.folder)) {
    case platform::lock_outcome::busy:
      put(io.err, texts::in_use);
      io.err.flush();
      return 1;
    case platform::lock_outcome::not_taken:
      put(io.err, texts::not_locked);
      break;
    case platform::lock_outcome::taken:
      break;
  }
  data_file file;
  load_notes notes;
  notes.for_export = true;
  const file_result loaded = load_data_file(fs, data_file_name, file, book, io.err, &notes);
  if (loaded.status == file_status::not_found) {
    put(io.err, texts::export_no_data);
    io.err.flush();
    return 1;
  }
  if (!loaded.is_ok()) {
    report_error(io.err, texts::unreadable, loaded);
    io.err.flush();
    return 1;
  }
  if (has_tail(file)) put(io.err, texts::export_overflow);
  // As the save is, the export is never cut in half by the events that end
  // the program.
  platform::hold_stop_signals();
  const export_result exported = export_csv(fs, path, book, held.folder, file);
  platform::release_stop_signals();
  close_data_file(file);
  switch (exported.status) {
    case export_status::ok: {
      int students = 0;
      book.for_each_current([&](const student&) { ++students; });
      put(io.err, texts::exported_prefix);
      put_number(io.err, students);
      put(io.err, texts::exported);
      put_quoted(io.err, path);
      put(io.err, "\n");
      break;
    }
    case export_status::reserved:
      report_export_refused(io.err, path, texts::export_reserved);
      break;
    case export_status::folder:
      report_export_refused(io.err, path, "", EISDIR);
      break;
    case export_status::link:
      report_export_refused(io.err, path, texts::export_link);
      break;
    case export_status::not_regular:
      report_export_refused(io.err, path, texts::not_regular);
      break;
    case export_status::held:
      report_export_refused(io.err, path, texts::export_held);
      break;
    case export_status::failed:
      report_export_refused(io.err, path, "", exported.error);
      break;
  }
  io.err.flush();
  return exported.status == export_status::ok ? 0 : 1;
}

int run_session(int argc, char** argv, command_loop_function loop, const platform::file_system& fs,
                console io) {
  if (argc > 1) {
    if (const char* path = export_file(argc, argv)) return run_export(path, fs, io);
    return answer_arguments(argc, argv, io.out, io.err);
  }
  // Nothing closes its folder: the handle, and the lock with it, last until
  // the process ends.
  claim& held = claimed;
  held.fs = &fs;
  held.err = &io.err;
  if (!claim_data_file(held)) {
    io.err.flush();
    return 1;
  }
  data_file file;
  load_notes notes;
  take_terminal_keys();
  const file_result loaded = load_data_file(fs, data_file_name, file, book, io.err, &notes);
  if (!loaded.is_ok() && loaded.status != file_status::not_found) {
    report_error(io.err, texts::unreadable, loaded);
    io.err.flush();
    return 1;
  }
  const bool saveable = warn_if_unsaveable(fs, held.folder, io.err);
  tell_about_file(loaded, file, saveable, io.err);
  // Lines named at the load, or a file converted from UTF-8: the save keeps
  // the old file as datain.txt.bak.
  const bool keep_backup = notes.lines_not_kept > 0 || notes.converted;
  // Only now: a hangup during the load has nothing typed to keep, and its
  // default action leaves the file as it was.
  platform::end_input_on_hangup();
  edit_terminal_lines(book);
  put(io.out, texts::load_done);
  loop(book, io);
  save_result& saved = save_outcome;
  save(held, file, keep_backup, io, saved);
  int status = 0;
  if (!saved.outcome.is_ok()) {
    io.out.flush();
    report_save_failure(io.err, saved, file);
    status = 1;
  } else {
    put(io.out, texts::saved);
    for (std::size_t at = 0; at < saved.dropped_size;
         at += std::strlen(saved.dropped_attributes + at) + 1) {
      put(io.err, texts::attribute_dropped_prefix);
      put_quoted(io.err, saved.dropped_attributes + at);
      put(io.err, texts::attribute_dropped);
    }
    if (saved.backup[0] != '\0') {
      put(io.err, texts::old_kept_as);
      put(io.err, saved.backup);
      put(io.err, "\n");
    }
  }
  // The bytes beyond the table are copied by now, or never will be.
  close_data_file(file);
  io.out.flush();
  if (const int input_error = console_input_error()) {
    report_error(io.err, texts::input_failed, failure(input_error));
    status = 1;
  }
  if (const int output_error = console_output_error()) {
    report_error(io.err, texts::output_failed, failure(output_error));
    status = 1;
  }
  io.err.flush();
  return status;
}

}  // namespace

int run(int argc, char** argv, command_loop_function loop) {
  return run(argc, argv, loop, platform::system_files());
}

int run(int argc, char** argv, command_loop_function loop, const platform::file_system& fs) {
  // Nothing can be said without the streams; there is nothing to save yet.
  if (platform::prepare_standard_streams() != 0) return 1;
  const console io = open_standard_console();
  const int status = run_session(argc, argv, loop, fs, io);
  if (argc <= 1) keep_window_open(io);
  return status;
}

}  // namespace quillmark
