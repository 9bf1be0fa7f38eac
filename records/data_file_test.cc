#include "records/data_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/console_streams.h"
#include "tests/run_program.h"

namespace quillmark {
namespace {

using testing::read_file;

// A data file of 150 records and a long rest on disk, loaded as the program
// loads it: 100 records into the table, the rest left in the file.
struct file_on_disk {
  file_on_disk() {
    for (int i = 0; i < 150; ++i)
      text += "S" + std::to_string(i) + " " + std::to_string(1000 + i) + " 70\n";
    // Longer than any buffer on the way, and not a multiple of a block.
    for (int i = 0; text.size() < 300'000; ++i) text += "rest line " + std::to_string(i) + "\n";
    text += "no line break at the end";
    testing::write_file(folder.file("datain.txt"), text);
    EXPECT_EQ(open_data_file(folder.file("datain.txt").c_str(), file), 0);
    char line[1000];
    while (count < table_size && std::fgets(line, sizeof line, file.stream) != nullptr)
      append_line(a, count, line);
    EXPECT_EQ(note_tail(file), 0);
  }
  ~file_on_disk() { close_data_file(file); }
  file_on_disk(const file_on_disk&) = delete;
  file_on_disk& operator=(const file_on_disk&) = delete;

  // Saves into a new file in the folder and returns what it holds.
  std::string save_to_file() {
    const std::string path = folder.file("saved.txt");
    std::FILE* out = std::fopen(path.c_str(), "w");
    EXPECT_EQ(write_records(out, a, count, file), 0);
    EXPECT_EQ(std::fclose(out), 0);
    return read_file(path);
  }

  // Saves into a stream in memory, which has no descriptor.
  std::string save_to_memory() {
    return testing::with_console(
               "", [&](console io) { EXPECT_EQ(write_records(io.out, a, count, file), 0); })
        .out;
  }

  testing::scratch_dir folder;
  std::string text;
  data_file file;
  student_table a{};
  int count = 0;
};

TEST(WriteRecords, CopiesTheRestAfterTheRecordsIntoAFileAndIntoMemory) {
  file_on_disk d;
  ASSERT_EQ(d.count, 100);
  ASSERT_TRUE(has_tail(d.file));
  // Twice each: a save leaves the rest where it found it for the next.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(d.save_to_file() == d.text) << round;
    EXPECT_TRUE(d.save_to_memory() == d.text) << round;
  }
  // A deleted record is left out; the rest still follows the records.
  d.a[0].active = 0;
  const std::string expected = d.text.substr(d.text.find('\n') + 1);
  EXPECT_TRUE(d.save_to_file() == expected);
  EXPECT_TRUE(d.save_to_memory() == expected);
}

}  // namespace
}  // namespace quillmark
