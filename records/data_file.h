// The data file datain.txt: one record per line, "%s %d %d", current records
// only, in table order. It is read once at start and replaced once at the end.
#pragma once

#include <cstdio>

#include "console/line_reads.h"
#include "records/student_table.h"

namespace quillmark {

inline constexpr const char* data_file_name = "datain.txt";

// Bytes of the data file that lie beyond its first 100 records. They are not
// read into the table, but the save writes them back unchanged after the
// current records, so a file that outgrew the table loses nothing.
struct data_rest {
  std::FILE* file = nullptr;  // the loaded file, kept open; null when nothing is left
  long offset = 0;            // where the bytes not read in begin
};

// Appends a line from the data file or from add mode to the table, telling
// `err` when the name had to be cut or the table is full.
void append_and_warn(student_table& a, int& student_count, const char* text, std::FILE* err);

// Reads `in` to its end, appending each line (in pieces of at most 999
// bytes) as a record, until the table is full; what is left is noted in
// `rest`. Returns 0, or the errno of a read that failed.
int load_records(std::FILE* in, student_table& a, int& student_count, line& line_buffer,
                 std::FILE* err, data_rest& rest);

// Opens the data file at `path` and loads it. A missing file is an empty
// class, not an error. Returns 0, or the errno of a failed open or read.
int load_data_file(const char* path, student_table& a, int& student_count, line& line_buffer,
                   std::FILE* err, data_rest& rest);

// Writes the current records, then the bytes in `rest`. Returns 0, or the
// errno of the write or read that failed.
int write_records(std::FILE* out, const student_table& a, int student_count, const data_rest& rest);

// Replaces the data file at `path` with the records, all or nothing: the new
// content goes to a temporary file beside it, which is flushed to disk and
// renamed over the old one, keeping the old file's permission bits. A
// symbolic link is kept and its target replaced. Returns 0, or the errno of
// the step that failed; then the old file is untouched and no temporary file
// is left.
int save_data_file(const char* path, const student_table& a, int student_count,
                   const data_rest& rest);

}  // namespace quillmark
