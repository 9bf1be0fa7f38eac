// The seed sessions of the session fuzz target (fuzz/corpus/session_fuzz),
// run end to end through the real binaries: each program, started in a
// scratch folder on the seed's data file and console bytes, must exit 0 and
// print, report and save exactly what the same pieces do on streams in
// memory. Under tools/memcheck these runs are the ones valgrind watches.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "basic/basic_command_loop.h"
#include "console/command_loop.h"
#include "console/load.h"
#include "tests/console_streams.h"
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

struct outcome {
  std::string out, err, saved;
};

// The session on streams in memory, as the fuzz target runs it.
outcome in_memory(const seed& s) {
  class_book book;
  data_file data;
  load_notes notes;
  outcome o;
  const testing::transcript t = testing::with_console(s.console, [&](console io) {
    testing::memory_source file_bytes{s.data_file};
    char buffer[4096];
    input_stream file_in(file_bytes.source(), buffer, sizeof buffer);
    EXPECT_TRUE(load_records(file_in, data, book, io.err, &notes).is_ok()) << s.name;
    (s.basic ? basic_command_loop : command_loop)(book, io);
  });
  // The records, then the bytes beyond the table as the file holds them,
  // without the end-of-file byte of DOS that may end the file: its last
  // byte, or the only byte of its last line.
  EXPECT_EQ(write_records(book, data, false, testing::string_sink(o.saved)), 0) << s.name;
  if (has_tail(data)) {
    std::string rest = s.data_file.substr(static_cast<std::size_t>(data.tail_offset));
    for (const std::string mark : {"\x1a\r\n", "\x1a\n", "\x1a"}) {
      if (!rest.ends_with(mark)) continue;
      const std::size_t at = s.data_file.size() - mark.size();
      if (mark.size() == 1 || at == 0 || s.data_file[at - 1] == '\n')
        rest.resize(rest.size() - mark.size());
      break;
    }
    o.saved += rest;
  }
  close_data_file(data);
  o.out = t.out;
  o.err = t.err;
  // A file with lines the save rewrites is kept beside it first.
  if (notes.lines_not_kept > 0) o.err += testing::gbk("原来的datain.txt已保存为datain.txt.bak\n");
  return o;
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
