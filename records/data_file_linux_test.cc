#include "records/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/run_program.h"

namespace quillmark {
namespace {

using testing::read_file;

byte_sink string_sink(std::string& to) {
  return {[](void* context, const char* data, std::size_t size) {
            static_cast<std::string*>(context)->append(data, size);
            return 0;
          },
          &to};
}

// A data file of 150 records and a long rest on disk, loaded as the load
// leaves it: 100 records in the book, the rest left in the open file.
struct file_on_disk {
  file_on_disk() {
    std::size_t tail = 0;
    for (int i = 0; i < 150; ++i) {
      text += "S" + std::to_string(i) + " " + std::to_string(1000 + i) + " 70\n";
      if (i == 99) tail = text.size();
    }
    // Longer than any buffer on the way, and not a multiple of a block.
    for (int i = 0; text.size() < 300'000; ++i) text += "rest line " + std::to_string(i) + "\n";
    text += "no line break at the end";
    testing::write_file(folder.file("datain.txt"), text);
    EXPECT_TRUE(
        open_data_file(platform::system_files(), folder.file("datain.txt").c_str(), file).is_ok());
    for (std::size_t at = 0; at < tail;) {
      const std::size_t end = text.find('\n', at) + 1;
      book.append_line(text.substr(at, end - at).c_str());
      at = end;
    }
    note_tail(file, static_cast<std::int64_t>(tail), -1, true);
  }
  ~file_on_disk() { close_data_file(file); }
  file_on_disk(const file_on_disk&) = delete;
  file_on_disk& operator=(const file_on_disk&) = delete;

  // Saves straight into a new file in the folder and returns what it holds.
  std::string save_to_file() {
    const std::string path = folder.file("saved.txt");
    platform::file out{open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
    std::string unused;
    EXPECT_EQ(write_records(book, file, true, string_sink(unused), &out), 0);
    EXPECT_EQ(platform::close_file(out), 0);
    EXPECT_EQ(unused, "");
    return read_file(path);
  }

  // Saves into a sink in memory.
  std::string save_to_memory() {
    std::string saved;
    EXPECT_EQ(write_records(book, file, true, string_sink(saved)), 0);
    return saved;
  }

  testing::scratch_dir folder;
  std::string text;
  data_file file;
  class_book book;
};

// A rest that cannot be read back is an error, never a shorter save.
TEST(WriteRecords, FailsWhenTheRestCannotBeRead) {
  const struct {
    const char* what;
    int flags;
    int error;
  } cases[] = {
      {"write-only", O_WRONLY, EBADF},
      {"a folder", O_RDONLY | O_DIRECTORY, EISDIR},
  };
  for (const auto& c : cases) {
    file_on_disk d;
    const std::string target =
        c.flags & O_DIRECTORY ? d.folder.path() : d.folder.file("datain.txt");
    platform::close_file(d.file.handle);
    d.file.handle.handle = open(target.c_str(), c.flags | O_CLOEXEC);
    ASSERT_GE(d.file.handle.handle, 0) << c.what;
    std::string saved;
    EXPECT_EQ(write_records(d.book, d.file, true, string_sink(saved)), c.error) << c.what;
    const std::string path = d.folder.file("saved.txt");
    platform::file out{open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
    EXPECT_EQ(write_records(d.book, d.file, true, string_sink(saved), &out), c.error) << c.what;
    platform::close_file(out);
  }
}

TEST(OpenDataFile, OpensOnlyARegularFile) {
  testing::scratch_dir dir;
  testing::write_file(dir.file("datain.txt"), "A 1 2\n");
  mkdir(dir.file("folder").c_str(), 0700);
  mkfifo(dir.file("fifo").c_str(), 0600);
  ASSERT_EQ(symlink("datain.txt", dir.file("link").c_str()), 0);
  const struct {
    const char* name;
    file_status status;
  } cases[] = {
      {"datain.txt", file_status::ok},     {"link", file_status::ok},
      {"missing", file_status::not_found}, {"folder", file_status::not_regular},
      {"fifo", file_status::not_regular},
  };
  for (const auto& c : cases) {
    data_file file;
    const file_result r = open_data_file(platform::system_files(), dir.file(c.name).c_str(), file);
    EXPECT_EQ(static_cast<int>(r.status), static_cast<int>(c.status)) << c.name;
    EXPECT_EQ(file.handle.is_open(), c.status == file_status::ok) << c.name;
    EXPECT_EQ(file.loaded.exists, c.status == file_status::ok) << c.name;
    close_data_file(file);
  }
}

}  // namespace
}  // namespace quillmark
