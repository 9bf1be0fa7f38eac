// The load: datain.txt read into the table at start, with a warning on
// standard error for each line that does not go in as it stands.
#pragma once

#include <cstdio>

#include "console/line_reads.h"
#include "records/data_file.h"
#include "records/student_table.h"

namespace quillmark {

// What the load tells the rest of the run about the file it read.
struct load_notes {
  // Lines of the file (or pieces of long ones) whose saved form will differ
  // from what they hold, each named on standard error at the load; when there
  // are any, the save keeps a copy of the old file.
  int lines_not_kept = 0;
};

// Appends one line, from the data file or typed in add mode, as a record,
// telling `err` when its name had to be cut or the table is full.
void add_record_line(student_table& a, int& student_count, const char* text, std::FILE* err);

// Reads the open data file to its end, appending each line (in pieces of at
// most 999 bytes) as a record, until the table holds 100; a line of white
// space only makes no record. The bytes left after that stay in `file` for
// the save, with a warning. Each line that the save would not write back with
// the same words is named on `err`, and so is a file that looks like UTF-8.
// Fills `notes` when given. Returns 0, or the errno of a read that failed.
int load_records(data_file& file, student_table& a, int& student_count, shared_line& line_buffer,
                 std::FILE* err, load_notes* notes = nullptr);

// Opens the data file at `path` and loads it. A missing file is an empty
// class, not an error. Returns 0, or the errno of a failed open or read.
int load_data_file(const char* path, data_file& file, student_table& a, int& student_count,
                   shared_line& line_buffer, std::FILE* err, load_notes* notes = nullptr);

}  // namespace quillmark
