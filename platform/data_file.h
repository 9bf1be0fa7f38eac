// The data file as the operating system gives it: an open file, read in
// blocks, and the identity that tells whether it is still the file that was
// loaded, as it was loaded.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillmark::platform {

// An open file. On POSIX a descriptor, on Windows a handle; -1 for none.
struct file {
  std::intptr_t handle = -1;
  bool is_open() const { return handle != -1; }
};

// Which file a name led to, and the state it was in: two identities are equal
// only when the file is the same one and nobody has written to it, truncated
// it, renamed it over or changed its attributes in between.
struct file_identity {
  bool exists = false;  // false: there was no file; the other fields are zero
  std::uint64_t device = 0;
  std::uint64_t index = 0;  // the file within its device
  std::int64_t size = 0;
  std::int64_t modified_seconds = 0;  // content last changed
  std::int64_t modified_nanoseconds = 0;
  std::int64_t changed_seconds = 0;  // content or attributes last changed
  std::int64_t changed_nanoseconds = 0;
  std::uint32_t links = 0;  // names the file has

  friend bool operator==(const file_identity& x, const file_identity& y) {
    return x.exists == y.exists && x.device == y.device && x.index == y.index && x.size == y.size &&
           x.modified_seconds == y.modified_seconds &&
           x.modified_nanoseconds == y.modified_nanoseconds &&
           x.changed_seconds == y.changed_seconds && x.changed_nanoseconds == y.changed_nanoseconds;
  }
};

enum class open_outcome { opened, not_found, not_regular, failed };

// Opens the file that `path` leads to for reading, following links, and
// takes its identity from the open file before anything is read. The open
// never waits (a FIFO without a writer, a terminal line), and only a regular
// file is kept open. `error` is set on `failed`.
open_outcome open_for_load(const char* path, file& f, file_identity& identity, int& error);

// The line end of a text file on this system: "\n", or "\r\n" on Windows,
// where Notepad writes it and text streams translate it.
const char* text_line_end();

// Reads at most `size` bytes at the file's position. Returns how many, 0 at
// the end, or -1 with `error` set; an interrupted read is retried.
long read_file(file f, char* buffer, std::size_t size, int& error);

// Reads at most `size` bytes from `offset` on, without moving the position.
long read_file_at(file f, std::int64_t offset, char* buffer, std::size_t size, int& error);

// Writes all `size` bytes. Returns 0 or an errno value.
int write_file(file f, const char* data, std::size_t size);

// Copies the bytes of `from` from `offset` up to `end`, or to its end where
// `end` is -1, onto the end of `to`. Returns 0 or an errno value.
int copy_rest(file from, std::int64_t offset, std::int64_t end, file to);

// Opens a new, empty file for reading and writing in the system's temporary
// folder, which no name leads to once it is open and which is gone when
// closed. Returns 0 or an errno value.
int open_scratch_file(file& f);

// The most bytes of UTF-8 that one call of utf8_to_gbk takes.
inline constexpr std::size_t gbk_chunk = 4096;

enum class gbk_outcome {
  converted,
  no_form,      // some character has no form in the system's GBK
  unavailable,  // the system has no converter from UTF-8 to GBK
};

// Converts `size` (at most gbk_chunk) bytes of UTF-8, whole characters, to
// GBK with the system's own converter, into `out` of `capacity` (at least
// 2 * size) bytes, and sets `out_size` to the bytes written.
gbk_outcome utf8_to_gbk(const char* utf8, std::size_t size, char* out, std::size_t capacity,
                        std::size_t& out_size);

// The identity of the open file. Returns 0 or an errno value.
int identity_of(file f, file_identity& identity);

// Closes `f` if it is open and marks it closed. Returns 0 or the errno value
// of a failed close.
int close_file(file& f);

}  // namespace quillmark::platform
