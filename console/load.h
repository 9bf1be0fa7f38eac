// The load: datain.txt read into the table at start, with a warning on
// standard error for each line that does not go in as it stands.
#pragma once

#include <cstdio>

#include "console/line_reads.h"
#include "records/data_file.h"
#include "records/student_table.h"

namespace quillmark {

// Appends one line, from the data file or typed in add mode, as a record,
// telling `err` when its name had to be cut or the table is full.
void add_record_line(student_table& a, int& student_count, const char* text, std::FILE* err);

// Reads the open data file to its end, appending each line (in pieces of at
// most 999 bytes) as a record, until the table is full; the bytes left after
// that stay in `file` for the save, with a warning. Returns 0, or the errno of
// a read that failed.
int load_records(data_file& file, student_table& a, int& student_count, shared_line& line_buffer,
                 std::FILE* err);

// Opens the data file at `path` and loads it. A missing file is an empty
// class, not an error. Returns 0, or the errno of a failed open or read.
int load_data_file(const char* path, data_file& file, student_table& a, int& student_count,
                   shared_line& line_buffer, std::FILE* err);

}  // namespace quillmark
