// The load: datain.txt read into the class book at start, with a warning on
// standard error for each line that does not go in as it stands.
#pragma once

#include "console/streams.h"
#include "records/class_book.h"
#include "records/data_file.h"

namespace quillmark {

// What the load tells the rest of the run about the file it read.
struct load_notes {
  // Lines of the file (or pieces of long ones) whose saved form will differ
  // from what they hold, each named on standard error at the load; when there
  // are any, the save keeps a copy of the old file.
  int lines_not_kept = 0;
  // Set by the caller for an export, which saves nothing: the records past
  // the 100th are then the caller's to tell of, in its own words.
  bool for_export = false;
};

// Appends one line, from the data file or typed in add mode, as a record,
// telling `err` when its name had to be cut or the table is full.
void add_record_line(class_book& book, const char* text, output_stream& err);

// Reads `in`, the bytes of the open data file, to its end, appending each
// line (in pieces of at most 999 bytes) as a record, until the table holds
// 100; a line of white space only makes no record. The bytes left after that
// stay in `file` for the save, with a warning. Each line that the save would
// not write back with the same words is named on `err`, and so is a file
// that looks like UTF-8. Fills `notes` when given. Returns ok, or failed
// with the errno value of a read that failed.
file_result load_records(input_stream& in, data_file& file, class_book& book, output_stream& err,
                         load_notes* notes = nullptr);

// Opens the data file at `path` through `fs` and loads it. Returns ok,
// not_found (an empty class, nothing loaded), not_regular or failed.
// `notes`, when given, keeps its for_export.
file_result load_data_file(const platform::file_system& fs, const char* path, data_file& file,
                           class_book& book, output_stream& err, load_notes* notes = nullptr);

}  // namespace quillmark
