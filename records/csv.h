// The class as a CSV table for a spreadsheet: GBK, "\r\n" line ends, fields
// quoted as RFC 4180 quotes them, and no name that a spreadsheet would take
// for a formula.
#pragma once

#include <cstddef>
#include <string_view>

#include "records/bytes.h"
#include "records/class_book.h"

namespace quillmark {

// The header line's cells: 姓名,学号,成绩,排名 (name, number, score, rank).
inline constexpr std::string_view csv_header =
    "\xd0\xd5\xc3\xfb,\xd1\xa7\xba\xc5,\xb3\xc9\xbc\xa8,\xc5\xc5\xc3\xfb\r\n";

// Bytes that write_csv_name may write: an apostrophe, two quotes around the
// name and every byte of the name doubled.
inline constexpr std::size_t csv_name_size = 3 + 2 * name_capacity;

// Writes `name` (its bytes up to the first zero, at most name_capacity) as a
// CSV field at `p` and returns the end of what it wrote. A name that starts
// with '=', '+', '-', '@', a tab or a CR gets an apostrophe first, so that a
// spreadsheet shows it as text instead of running it; then a field that
// holds a comma, a double quote, a CR or an LF goes in double quotes, each
// quote inside doubled. Any other byte is written as it is.
// REQUIRES: room for csv_name_size bytes at `p`.
char* write_csv_name(char* p, const char* name);

// Writes the header line, then "name,number,score,rank\r\n" for each current
// record in table order, the rank as the grade report gives it, to `sink`.
// Returns 0 or the errno value of the write that failed.
int write_csv(const class_book& book, byte_sink sink);

}  // namespace quillmark
