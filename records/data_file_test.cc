#include "records/data_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/console_streams.h"
#include "tests/faulty_files.h"
#include "tests/scratch_folder.h"

namespace quillmark {
namespace {

using testing::file_op;
using testing::string_sink;

// The line end a file of records gets on this system, told independently of
// the program's own.
const std::string line_end = std::string_view(QUILLMARK_PLATFORM) == "windows" ? "\r\n" : "\n";

// A data file of 150 records and a long rest on disk, loaded as the load
// leaves it: 100 records in the book, the rest left in the open file,
// through the operations `fs`.
struct file_on_disk {
  explicit file_on_disk(const platform::file_system& fs = platform::system_files()) {
    for (int i = 0; i < 150; ++i) {
      const std::string line = "S" + std::to_string(i) + " " + std::to_string(1000 + i) + " 70";
      (i < 100 ? records : rest) += line + "\n";
      if (i < 100) book.append_line(line.c_str());
    }
    // Longer than any buffer on the way, and not a multiple of a block.
    for (int i = 0; rest.size() < 300'000; ++i) rest += "rest line " + std::to_string(i) + "\n";
    rest += "no line break at the end";
    testing::put_bytes(data_file_name, records + rest);
    EXPECT_TRUE(open_data_file(fs, data_file_name, file).is_ok());
    note_tail(file, static_cast<std::int64_t>(records.size()), -1, true);
  }
  ~file_on_disk() { close_data_file(file); }
  file_on_disk(const file_on_disk&) = delete;
  file_on_disk& operator=(const file_on_disk&) = delete;

  // Saves straight into a new file in the folder and returns what it holds.
  std::string save_to_file(int& error) {
    const platform::file_system& fs = platform::system_files();
    char name[platform::path_capacity];
    platform::file out;
    EXPECT_EQ(fs.create_new(nullptr, "saved.", name, out), 0);
    std::string unused;
    error = write_records(book, file, true, string_sink(unused), &out);
    EXPECT_EQ(fs.close(out), 0);
    EXPECT_EQ(unused, "");
    return testing::bytes_of(name);
  }
  std::string save_to_file() {
    int error = 0;
    std::string saved = save_to_file(error);
    EXPECT_EQ(error, 0);
    return saved;
  }

  // Saves into a sink in memory.
  std::string save_to_memory(int& error) {
    std::string saved;
    error = write_records(book, file, true, string_sink(saved));
    return saved;
  }
  std::string save_to_memory() {
    int error = 0;
    std::string saved = save_to_memory(error);
    EXPECT_EQ(error, 0);
    return saved;
  }

  testing::scratch_working_folder folder;
  std::string records, rest;
  data_file file;
  class_book book;
};

// `lines` with the line ends a file of records has here.
std::string in_a_file(const std::string& lines) {
  std::string out;
  for (const char c : lines) out += c == '\n' ? line_end : std::string(1, c);
  return out;
}

TEST(WriteRecords, CopiesTheRestAfterTheRecordsIntoAFileAndIntoMemory) {
  file_on_disk d;
  ASSERT_EQ(d.book.count(), 100);
  ASSERT_TRUE(has_tail(d.file));
  // Twice each: a save leaves the rest where it found it for the next.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(d.save_to_file() == in_a_file(d.records) + d.rest) << round;
    EXPECT_TRUE(d.save_to_memory() == d.records + d.rest) << round;
  }
  // A deleted record is left out; the rest still follows the records.
  d.book.delete_numbered(1000);
  const std::string records = d.records.substr(d.records.find('\n') + 1);
  EXPECT_TRUE(d.save_to_file() == in_a_file(records) + d.rest);
  EXPECT_TRUE(d.save_to_memory() == records + d.rest);
  // Without the rest: the records alone.
  std::string alone;
  EXPECT_EQ(write_records(d.book, d.file, false, string_sink(alone)), 0);
  EXPECT_TRUE(alone == records);
}

// A rest that cannot be read back is an error, never a shorter save: the
// read or the copy from the loaded file fails, at its first call or a
// later one.
TEST(WriteRecords, FailsWithTheErrorOfTheReadOrCopyOfTheRest) {
  for (const int call : {0, 2}) {
    testing::faulty_files faults;
    file_on_disk d(faults.table());
    faults.fail(file_op::read_at, call, EIO);
    faults.fail(file_op::copy_rest, call, EIO);
    int error = 0;
    // The file saved straight copies the rest in one call.
    d.save_to_file(error);
    EXPECT_EQ(error, call == 0 ? EIO : 0) << call;
    d.save_to_file(error);
    EXPECT_EQ(error, EIO) << call;
    faults.forget();
    d.save_to_memory(error);
    EXPECT_EQ(error, EIO) << call;
    EXPECT_EQ(faults.count(file_op::read_at), call == 0 ? 1 : 2) << call;
  }
}

}  // namespace
}  // namespace quillmark
