// Fuzz target: one whole session of either edition, in memory.
//
// Input layout: byte 0 chooses the edition (odd: quillmark-basic, even:
// quillmark); bytes 1 and 2 give, big-endian, how many of the following
// bytes are the data file; the bytes after those are the console input.
// Short inputs simply give an empty data file or console.
//
// The session loads the data file from memory, runs the command loop on the
// console bytes and writes the save into memory. The target then checks the
// table's invariants, that the save is exactly the current records in the
// data file's format followed by the bytes beyond the first 100 records, and
// that loading the save into a fresh table gives back the same current
// records in the same order.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The table and the line buffer between guard bytes, so a write past either
// shows even where the sanitizer sees one object.
struct guarded_state {
  unsigned char before[64];
  student_table a;
  unsigned char middle[64];
  shared_line line_buffer;
  unsigned char after[64];
};

guarded_state state, fresh;

void reset(guarded_state& s) {
  std::memset(&s, 0x5A, sizeof s);
  std::memset(s.a, 0, sizeof s.a);
  std::memset(s.line_buffer, 0, sizeof s.line_buffer);
}

void check_guards(const guarded_state& s) {
  for (unsigned char c : s.before) check(c == 0x5A, "wrote before the table");
  for (unsigned char c : s.middle) check(c == 0x5A, "wrote between the table and the line buffer");
  for (unsigned char c : s.after) check(c == 0x5A, "wrote after the line buffer");
}

void check_table(const student_table& a, int student_count) {
  check(student_count >= 0 && student_count <= table_size, "student_count out of 0..100");
  for (int i = 0; i < student_count; ++i) {
    check(strnlen(a[i].name, sizeof a[i].name) <= 11, "name not zero-terminated within 12 bytes");
    check(a[i].active == 0 || a[i].active == 1, "active is neither 0 nor 1");
  }
  static const student zero{};
  for (int i = student_count; i < table_size; ++i)
    check(std::memcmp(&a[i], &zero, sizeof zero) == 0,
          "a slot at or above student_count is not zero");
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

struct memory_out {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* file = open_memstream(&data, &size);
  ~memory_out() {
    if (file != nullptr) std::fclose(file);
    std::free(data);
  }
  std::string close() {
    std::fclose(file);
    file = nullptr;
    return std::string(data, size);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bool basic = size > 0 && (data[0] & 1) != 0;
  std::size_t file_size = size >= 3 ? static_cast<std::size_t>(data[1]) << 8 | data[2] : 0;
  const std::size_t header = size < 3 ? size : 3;
  if (file_size > size - header) file_size = size - header;
  std::string file_bytes(reinterpret_cast<const char*>(data) + header, file_size);
  std::string console_bytes(reinterpret_cast<const char*>(data) + header + file_size,
                            size - header - file_size);

  reset(state);
  int student_count = 0;
  memory_out err;
  data_file file{.stream = fmemopen(file_bytes.data(), file_bytes.size(), "r")};
  check(file.stream != nullptr, "fmemopen failed");
  check(load_records(file, state.a, student_count, state.line_buffer, err.file) == 0,
        "load from memory failed");
  check_guards(state);
  check_table(state.a, student_count);
  check(!has_tail(file) || student_count == table_size, "bytes left over before the table is full");

  memory_out out;
  std::FILE* console_in = fmemopen(console_bytes.data(), console_bytes.size(), "r");
  check(console_in != nullptr, "fmemopen failed");
  const console io{console_in, out.file, err.file};
  if (basic)
    basic_command_loop(state.a, student_count, state.line_buffer, io);
  else
    command_loop(state.a, student_count, state.line_buffer, io);
  std::fclose(console_in);
  check_guards(state);
  check_table(state.a, student_count);

  memory_out saved_out;
  check(write_records(saved_out.file, state.a, student_count, file) == 0,
        "save into memory failed");
  const std::string saved = saved_out.close();
  close_data_file(file);

  // The save, built independently: "%s %d %d\n" per current record, then
  // the rest of the data file byte for byte.
  std::string expected;
  int current = 0;
  for (int i = 0; i < student_count; ++i) {
    if (state.a[i].active != 1) continue;
    ++current;
    char record[64];
    const int length = std::snprintf(record, sizeof record, "%.11s %d %d\n", state.a[i].name,
                                     state.a[i].number, state.a[i].score);
    expected.append(record, static_cast<std::size_t>(length));
  }
  if (has_tail(file)) expected.append(file_bytes, static_cast<std::size_t>(file.tail_offset));
  check(saved == expected, "the save is not the current records and the rest");

  // Loading the save gives the same current records, in order.
  reset(fresh);
  int fresh_count = 0;
  std::string saved_bytes = saved;
  data_file saved_in{.stream = fmemopen(saved_bytes.data(), saved_bytes.size(), "r")};
  check(saved_in.stream != nullptr, "fmemopen failed");
  check(load_records(saved_in, fresh.a, fresh_count, fresh.line_buffer, err.file) == 0,
        "reload failed");
  close_data_file(saved_in);
  check_guards(fresh);
  check_table(fresh.a, fresh_count);
  check(has_tail(file) ? fresh_count >= current : fresh_count == current,
        "the reload holds a different number of records");
  int k = 0;
  for (int i = 0; i < student_count; ++i) {
    if (state.a[i].active != 1) continue;
    check(fresh.a[k].active == 1, "a reloaded record is not current");
    check(reloaded_form(state.a[i]) == seen{fresh.a[k].name, fresh.a[k].number, fresh.a[k].score},
          "a reloaded record differs");
    ++k;
  }
  return 0;
}
