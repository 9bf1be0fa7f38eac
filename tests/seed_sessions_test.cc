// The seed sessions of the session fuzz target (fuzz/corpus/session_fuzz),
// run end to end through the real binaries: each program, started in a
// scratch folder on the seed's data file and console bytes, must exit 0 and
// print, report and save exactly what the same pieces do on streams in
// memory. Under tools/memcheck these runs are the ones valgrind watches.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "basic/basic_command_loop.h"
#include "console/command_loop.h"
#include "console/load.h"
#include "tests/gbk.h"
#include "tests/run_program.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

struct seed {
  std::string name;
  bool basic;
  std::string data_file;
  std::string console;
};

// The layout the fuzz target reads: an edition byte (odd: basic), two bytes
// of data file length, big-endian, the data file, the console bytes.
seed decode(const fs::path& path) {
  const std::string bytes = testing::read_file(path.string());
  seed s{path.filename().string(), false, "", ""};
  if (bytes.size() < 3) return s;
  s.basic = (static_cast<unsigned char>(bytes[0]) & 1) != 0;
  std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[1])) << 8 |
                       static_cast<unsigned char>(bytes[2]);
  if (length > bytes.size() - 3) length = bytes.size() - 3;
  s.data_file = bytes.substr(3, length);
  s.console = bytes.substr(3 + length);
  return s;
}

std::vector<seed> seeds() {
  const fs::path folder = QUILLMARK_SESSION_SEEDS;
  std::vector<seed> all;
  for (const auto& entry : fs::directory_iterator(folder)) all.push_back(decode(entry.path()));
  return all;
}

struct memory {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* file = open_memstream(&data, &size);
  std::string take() {
    std::fclose(file);
    std::string bytes(data, size);
    std::free(data);
    return bytes;
  }
};

struct outcome {
  std::string out, err, saved;
};

// The session on streams in memory, as the fuzz target runs it.
outcome in_memory(seed s) {
  static student_table a;
  static shared_line line_buffer;
  std::memset(a, 0, sizeof a);
  int student_count = 0;
  memory out, err, saved;
  data_file data{.stream = fmemopen(s.data_file.data(), s.data_file.size(), "r")};
  std::FILE* in = fmemopen(s.console.data(), s.console.size(), "r");
  load_notes notes;
  EXPECT_EQ(load_records(data, a, student_count, line_buffer, err.file, &notes), 0);
  const console io{in, out.file, err.file};
  (s.basic ? basic_command_loop : command_loop)(a, student_count, line_buffer, io);
  write_records(saved.file, a, student_count, data);
  std::fclose(in);
  close_data_file(data);
  std::string warnings = err.take();
  // A file with lines the save rewrites is kept beside it first.
  if (notes.lines_not_kept > 0)
    warnings += testing::gbk("原来的datain.txt已保存为datain.txt.bak\n");
  return {out.take(), warnings, saved.take()};
}

TEST(SeedSessions, EachProgramPrintsAndSavesWhatItsPiecesDoInMemory) {
  const std::vector<seed> all = seeds();
  ASSERT_FALSE(all.empty());
  for (const seed& s : all) {
    testing::scratch_dir dir;
    testing::write_file(dir.file("datain.txt"), s.data_file);
    const outcome expected = in_memory(s);
    const auto result = testing::run_program(s.basic ? testing::basic_binary : testing::full_binary,
                                             dir.path(), s.console);
    EXPECT_EQ(result.status, 0) << s.name;
    EXPECT_EQ(result.out, testing::load_done() + expected.out + testing::saved()) << s.name;
    EXPECT_EQ(result.err, expected.err) << s.name;
    EXPECT_EQ(testing::read_file(dir.file("datain.txt")), expected.saved) << s.name;
  }
}

}  // namespace
}  // namespace quillmark
