// Fuzz target: one whole session of either edition, in memory.
//
// Input layout: byte 0 chooses the edition (odd: quillmark-basic, even:
// quillmark); bytes 1 and 2 give, big-endian, how many of the following
// bytes are the data file; the bytes after those are the console input.
// Short inputs simply give an empty data file or console.
//
// The session loads the data file (a file in memory, so that the rest beyond
// the table is copied back as at a real save), runs the command loop on the
// console bytes and writes the save into memory. The target then checks the
// book's invariants, that the save is exactly the current records in the
// data file's format followed by the bytes beyond the first 100 records, and
// that loading the save into a fresh book gives back the same current
// records in the same order.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "basic/basic_command_loop.h"
#include "console/command_loop.h"
#include "console/load.h"

namespace {

using namespace quillmark;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "session_fuzz: %s\n", what);
    std::abort();
  }
}

// The book, with its table and line buffer, between guard bytes, so a write
// past it shows even where the sanitizer sees one object.
struct guarded_book {
  unsigned char before[64];
  class_book book;
  unsigned char after[64];
};

guarded_book state, fresh;

void reset(guarded_book& s) {
  std::memset(&s, 0x5A, sizeof s);
  std::construct_at(&s.book);
}

void check_guards(const guarded_book& s) {
  for (unsigned char c : s.before) check(c == 0x5A, "wrote before the book");
  for (unsigned char c : s.after) check(c == 0x5A, "wrote after the book");
}

void check_book(const class_book& book) {
  check(book.count() >= 0 && book.count() <= table_size, "count out of 0..100");
  for (int i = 0; i < book.count(); ++i) {
    check(strnlen(book[i].name, sizeof book[i].name) <= 11,
          "name not zero-terminated within 12 bytes");
    check(book[i].active == 0 || book[i].active == 1, "active is neither 0 nor 1");
  }
  static const student zero{};
  for (int i = book.count(); i < table_size; ++i)
    check(std::memcmp(&book[i], &zero, sizeof zero) == 0, "a slot at or above count is not zero");
}

// The record as a later load sees it: a line " number score" (empty name)
// reads back as the name "number" with the score as its number, the one way
// in which the file format loses a record.
struct seen {
  std::string name;
  std::int32_t number, score;
  bool operator==(const seen&) const = default;
};

seen reloaded_form(const student& s) {
  if (s.name[0] != '\0') return {s.name, s.number, s.score};
  return {std::to_string(s.number), s.score, 0};
}

// Bytes in memory as a source.
struct memory_source {
  std::string_view bytes;
  static long read(void* context, char* buffer, std::size_t size, int&) {
    auto& s = *static_cast<memory_source*>(context);
    const std::size_t n = size < s.bytes.size() ? size : s.bytes.size();
    if (n > 0) std::memcpy(buffer, s.bytes.data(), n);
    s.bytes.remove_prefix(n);
    return static_cast<long>(n);
  }
  byte_source source() { return {read, this}; }
};

int discard(void*, const char*, std::size_t) { return 0; }

int append(void* context, const char* data, std::size_t size) {
  static_cast<std::string*>(context)->append(data, size);
  return 0;
}

// Loads the bytes of `in` into `book`, with the warnings discarded.
file_result load(input_stream& in, data_file& file, class_book& book) {
  static char err_buffer[4096];
  output_stream err({discard, nullptr}, err_buffer, sizeof err_buffer);
  return load_records(in, file, book, err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bool basic = size > 0 && (data[0] & 1) != 0;
  std::size_t file_size = size >= 3 ? static_cast<std::size_t>(data[1]) << 8 | data[2] : 0;
  const std::size_t header = size < 3 ? size : 3;
  if (file_size > size - header) file_size = size - header;
  const std::string file_bytes(reinterpret_cast<const char*>(data) + header, file_size);
  const std::string console_bytes(reinterpret_cast<const char*>(data) + header + file_size,
                                  size - header - file_size);

  // The data file: a file in memory, read from its start.
  data_file file;
  const int fd = memfd_create("datain.txt", MFD_CLOEXEC);
  check(fd >= 0, "memfd_create failed");
  check(write(fd, file_bytes.data(), file_bytes.size()) == static_cast<ssize_t>(file_bytes.size()),
        "write to the memory file failed");
  check(lseek(fd, 0, SEEK_SET) == 0, "lseek failed");
  file.fs = &platform::system_files();
  file.handle.handle = fd;

  reset(state);
  static char file_buffer[1 << 14];
  {
    input_stream in(data_file_source(file), file_buffer, sizeof file_buffer);
    check(load(in, file, state.book).is_ok(), "load from memory failed");
  }
  check_guards(state);
  check_book(state.book);
  check(!has_tail(file) || state.book.count() == table_size,
        "bytes left over before the table is full");

  {
    static char in_buffer[4096], out_buffer[4096], err_buffer[4096];
    memory_source source{console_bytes};
    input_stream in(source.source(), in_buffer, sizeof in_buffer);
    output_stream out({discard, nullptr}, out_buffer, sizeof out_buffer);
    output_stream err({discard, nullptr}, err_buffer, sizeof err_buffer);
    in.tie(&out);
    const console io{in, out, err};
    if (basic)
      basic_command_loop(state.book, io);
    else
      command_loop(state.book, io);
    out.flush();
    err.flush();
  }
  check_guards(state);
  check_book(state.book);

  std::string saved;
  check(write_records(state.book, file, true, {append, &saved}) == 0, "save into memory failed");

  // The save, built independently: "%s %d %d\n" per current record, then
  // the rest of the data file byte for byte.
  std::string expected;
  int current = 0;
  for (int i = 0; i < state.book.count(); ++i) {
    const student& s = state.book[i];
    if (s.active != 1) continue;
    ++current;
    char record[64];
    const int length =
        std::snprintf(record, sizeof record, "%.11s %d %d\n", s.name, s.number, s.score);
    expected.append(record, static_cast<std::size_t>(length));
  }
  if (has_tail(file)) expected.append(file_bytes, static_cast<std::size_t>(file.tail_offset));
  const bool had_tail = has_tail(file);
  close_data_file(file);
  check(saved == expected, "the save is not the current records and the rest");

  // Loading the save gives the same current records, in order.
  reset(fresh);
  {
    data_file saved_in;
    memory_source source{saved};
    input_stream in(source.source(), file_buffer, sizeof file_buffer);
    check(load(in, saved_in, fresh.book).is_ok(), "reload failed");
    close_data_file(saved_in);
  }
  check_guards(fresh);
  check_book(fresh.book);
  check(had_tail ? fresh.book.count() >= current : fresh.book.count() == current,
        "the reload holds a different number of records");
  int k = 0;
  for (int i = 0; i < state.book.count(); ++i) {
    const student& s = state.book[i];
    if (s.active != 1) continue;
    const student& r = fresh.book[k];
    check(r.active == 1, "a reloaded record is not current");
    check(reloaded_form(s) == seen{r.name, r.number, r.score}, "a reloaded record differs");
    ++k;
  }
  return 0;
}
