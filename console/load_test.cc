#include "console/load.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/console_streams.h"
#include "tests/gbk.h"

namespace quillmark {
namespace {

using testing::with_console;

// A data file held in memory, loaded into a fresh table. The stream stays
// open for as long as `file` may need it.
struct loaded {
  explicit loaded(const std::string& text) : bytes(text) {
    file.stream = fmemopen(bytes.data(), bytes.size(), "r");
    shared_line line_buffer{};
    err = with_console("", [&](console io) {
            error = load_records(file, a, count, line_buffer, io.err);
          }).err;
  }
  ~loaded() { close_data_file(file); }
  loaded(const loaded&) = delete;
  loaded& operator=(const loaded&) = delete;

  std::string bytes;
  data_file file;
  student_table a{};
  int count = 0;
  int error = 0;
  std::string err;
};

// What a save of `l` would write.
std::string saved(const loaded& l) {
  return with_console(
             "", [&](console io) { EXPECT_EQ(write_records(io.out, l.a, l.count, l.file), 0); })
      .out;
}

TEST(Load, LoadThenSaveRewritesEachLineAsNameNumberScore) {
  const struct {
    std::string file;
    std::string saved;
  } cases[] = {
      {"A 1001 95\nB 1002 58\nC 1003 77\n", "A 1001 95\nB 1002 58\nC 1003 77\n"},
      {"", ""},
      {"A 1001 95\r\nB 1002 58\r\n", "A 1001 95\nB 1002 58\n"},
      {"A\t1001 \t 95\n  B 1002 58 extra words\n", "A 1001 95\nB 1002 58\n"},
      {"A 1001 95\nB 1002 58", "A 1001 95\nB 1002 58\n"},  // no line break at the end
      {"A 1001 95\n\n", "A 1001 95\n 0 0\n"},              // a trailing blank line is a record
      {"ESC\nA x 95\nB 1002\n", "ESC 0 0\nA 0 0\nB 1002 0\n"},
      {"A 1001 99999999999\n", "A 1001 0\n"},
  };
  for (const auto& c : cases) {
    const loaded l(c.file);
    EXPECT_EQ(l.error, 0) << c.file;
    EXPECT_EQ(saved(l), c.saved) << c.file;
    EXPECT_EQ(l.err, "") << c.file;
  }
}

TEST(Load, LineOf999BytesOrMoreLoadsInPieces) {
  // 999 bytes of name and then the line break: the first piece is the 999
  // bytes, the second the line break alone, an empty record.
  const loaded exact(std::string(999, 'x') + "\nB 1 2\n");
  EXPECT_EQ(exact.count, 3);
  EXPECT_EQ(saved(exact), "xxxxxxxxxxx 0 0\n 0 0\nB 1 2\n");
  // 2000 bytes: pieces of 999, 999 and 2 + line break; the third piece is "xx\n".
  const loaded longer(std::string(2000, 'x') + "\n");
  EXPECT_EQ(longer.count, 3);
  EXPECT_EQ(saved(longer), "xxxxxxxxxxx 0 0\nxxxxxxxxxxx 0 0\nxx 0 0\n");
}

TEST(Load, CutNamesAreReportedOnStandardError) {
  const std::string name = testing::gbk("欧阳小明明明") + "A";  // 13 bytes
  const loaded l(name + " 1001 95\n");
  EXPECT_EQ(saved(l), testing::gbk("欧阳小明明") + " 1001 95\n");
  EXPECT_EQ(l.err, testing::gbk("姓名超过11字节，已截断为: 欧阳小明明\n"));
}

TEST(Load, BytesBeyondAHundredRecordsAreKeptForTheSave) {
  std::string file;
  for (int i = 0; i < 150; ++i) file += "S" + std::to_string(i) + " " + std::to_string(i) + " 70\n";
  file += "tail without line break";
  loaded l(file);
  EXPECT_EQ(l.count, 100);
  EXPECT_EQ(l.err, testing::gbk("数据文件超过100条记录，其余内容未读入，保存时原样保留\n"));
  EXPECT_EQ(saved(l), file);
  // Deleting a record leaves the rest as it was, after the current records.
  l.a[0].active = 0;
  EXPECT_EQ(saved(l), file.substr(file.find('\n') + 1));
}

TEST(Load, ExactlyAHundredRecordsLeaveNoRest) {
  std::string file;
  for (int i = 0; i < 100; ++i) file += "S 1 2\n";
  const loaded l(file);
  EXPECT_EQ(l.count, 100);
  EXPECT_FALSE(has_tail(l.file));
  EXPECT_EQ(l.file.stream, nullptr);  // closed as soon as the load is done
  EXPECT_EQ(l.err, "");
}

}  // namespace
}  // namespace quillmark
