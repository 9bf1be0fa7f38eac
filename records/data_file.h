// The data file datain.txt: one record per line, "%s %d %d", current records
// only, in table order. It is opened once at start for the load; what does
// not fit in the table stays in the file and is copied back at the save.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <ctime>

#include "records/student_table.h"

namespace quillmark {

inline constexpr const char* data_file_name = "datain.txt";

// Returned instead of an errno when datain.txt exists but is a device, a
// FIFO, a socket or a folder: the load reads only regular files.
inline constexpr int not_regular_file = -1;

// Which file a name led to, and the state it was in: two identities are equal
// only when the file is the same one and nobody has written to it, truncated
// it, renamed it over or changed its attributes in between.
struct file_identity {
  bool exists = false;  // false: there was no file; the other fields are zero
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};  // content last changed, to the nanosecond
  timespec changed{};   // content or attributes last changed
};

file_identity identity_from(const struct stat& st);

// The identity of the file open on `fd`. Returns 0 or an errno.
int identity_of(int fd, file_identity& identity);

bool operator==(const file_identity& x, const file_identity& y);

// The data file as the load found it. It owns the open stream: open_data_file
// opens it, the load reads it, and note_tail closes it at once unless bytes
// are left beyond the table's 100 records; then it stays open, for the save to
// copy those bytes back, until close_data_file.
struct data_file {
  std::FILE* stream = nullptr;  // the loaded file; null when missing or closed
  long tail_offset = -1;        // where the bytes not read in begin; -1: there are none
  file_identity loaded{};       // taken from the open descriptor, before the first read
};

// Opens the data file at `path` for the load, following links, and notes its
// identity. A missing file is an empty class: 0 is returned and
// `file.stream` stays null. The open never waits (a FIFO without a writer, a
// terminal line). Returns 0, not_regular_file (nothing is kept open then),
// or the errno of the failed open. One data file is open at a time: every
// stream it opens reads through the same buffer.
int open_data_file(const char* path, data_file& file);

// Called when the load has read all it will: notes where the bytes beyond
// what was read begin, if any are left, and otherwise closes the stream.
// Returns 0, or the errno of a read (the load's or its own) that failed.
int note_tail(data_file& file);

// True when the file holds bytes beyond the table that the save copies back.
inline bool has_tail(const data_file& file) { return file.tail_offset >= 0; }

// Closes the stream if it is still open. Safe to call more than once.
void close_data_file(data_file& file);

// The errno of the stream operation that just failed, never 0: EIO when the
// stream left errno unset.
int stream_error();

// Writes the current records, one "%s %d %d\n" line each, then the bytes
// beyond the table. Returns 0, or the errno of the write or read that failed.
int write_records(std::FILE* out, const student_table& a, int student_count, const data_file& file);

}  // namespace quillmark
