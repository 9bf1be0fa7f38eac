// The data file datain.txt: one record per line, "%s %d %d", current records
// only, in table order. It is opened once at start for the load; what does
// not fit in the table stays in the file and is copied back at the save.
#pragma once

#include <cstdint>

#include "platform/data_file.h"
#include "platform/file_system.h"
#include "records/bytes.h"
#include "records/class_book.h"

namespace quillmark {

inline constexpr const char* data_file_name = "datain.txt";

// How an operation on the data file ended.
enum class file_status {
  ok,
  not_found,    // there is no data file: an empty class
  not_regular,  // a device, a FIFO, a socket or a folder: only regular files load
  changed,      // at the save: no longer the file that was loaded, as it was loaded
  no_gbk_form,  // a UTF-8 file with a character that GBK has not; `line` says where
  failed,       // the system refused; `error` says why
};

struct file_result {
  file_status status = file_status::ok;
  int error = 0;  // the errno value, with file_status::failed
  int line = 0;   // the line of the file, from 1, with file_status::no_gbk_form

  bool is_ok() const { return status == file_status::ok; }
};

inline file_result failure(int error) { return {file_status::failed, error}; }

// The data file as the load found it. It owns the open file: open_data_file
// opens it, the load reads it, and note_tail closes it at once unless bytes
// are left beyond the table's 100 records; then it stays open, for the save
// to copy those bytes back, until close_data_file. A file in UTF-8 is read
// through its conversion to GBK, a scratch file of its own, from which the
// save copies those bytes too.
struct data_file {
  // The operations it was opened with, which read, copy and close it.
  const platform::file_system* fs = nullptr;
  platform::file handle;           // the loaded file; closed when missing or done
  platform::file converted;        // the GBK form of a UTF-8 file, read instead; or none
  std::int64_t read_offset = 0;    // how far the load has read
  std::int64_t tail_offset = -1;   // where the bytes not read in begin; -1: none
  std::int64_t tail_end = -1;      // where they end, before an end-of-file mark; -1: at the end
  platform::file_identity loaded;  // taken from the open file, before the first read
};

// What the load makes of the encoding of the open data file.
enum class file_encoding {
  gbk,            // read as it is: it does not look like UTF-8
  converted,      // UTF-8, read through its conversion to GBK
  gbk_after_all,  // looks like UTF-8 but some character has no GBK form, and the
                  // bytes are valid GBK as well: read as it is
  no_converter,   // looks like UTF-8, but the system cannot convert: read as it is
};

// Opens the data file at `path` for the load through `fs`, following links,
// and notes its identity. Returns ok, not_found (nothing is open then, and
// the identity says there was no file), not_regular (nothing is kept open)
// or failed.
file_result open_data_file(const platform::file_system& fs, const char* path, data_file& file);

// Reads the whole open file to tell whether it looks like UTF-8 (with or
// without a byte-order mark), by the rule of utf8_scan. If so, converts it
// whole to GBK, without the mark, into a scratch file that the load and the
// save then read. Sets `encoding`. Returns ok; no_gbk_form, with the first
// line that holds a character without a GBK form (a private-use one, or
// one the system's converter has not or writes outside GBK's byte ranges),
// when the bytes are not valid GBK either; or failed.
file_result take_encoding(data_file& file, file_encoding& encoding);

// The bytes of the open file from its start, or of its conversion to GBK,
// for the load's input stream.
byte_source data_file_source(data_file& file);

// Called when the load has read all it will, `offset` bytes: with `more`,
// notes that the bytes from there on, up to `end` (-1: to the end), are
// left for the save; otherwise closes the file.
void note_tail(data_file& file, std::int64_t offset, std::int64_t end, bool more);

// Where the bytes of the file (or of its conversion) from `offset` on end
// before an end-of-file mark (end_mark_size), from the file's last bytes;
// `offset` begins a line when `starts_line`. Sets `end`, -1 where there is
// no mark or no open file to look at. Returns 0 or the errno value of the
// read that failed.
int end_before_mark(const data_file& file, std::int64_t offset, bool starts_line,
                    std::int64_t& end);

// True when the file holds bytes beyond the table that the save copies back.
inline bool has_tail(const data_file& file) { return file.tail_offset >= 0; }

// Closes the file if it is still open. Safe to call more than once.
void close_data_file(data_file& file);

// Writes the current records, one "%s %d %d" line each, then, with
// `with_tail`, the bytes beyond the table, to `sink`; or, where `direct` is
// given, straight into that file, with the system's text line ends, which
// also lets the system copy the rest from file to file. The bytes beyond the
// table, and a direct write, go through the operations `file` was opened
// with. Returns 0, or the errno value of the write or read that failed.
int write_records(const class_book& book, const data_file& file, bool with_tail, byte_sink sink,
                  const platform::file* direct = nullptr);

}  // namespace quillmark
