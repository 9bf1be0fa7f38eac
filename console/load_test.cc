#include "console/load.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/console_streams.h"
#include "tests/gbk.h"
#include "tests/scratch_folder.h"

namespace quillmark {
namespace {

using testing::with_console;

// Where a test's data file is loaded from: bytes in memory, or a real file,
// which a load of more than 100 records needs for the save to copy its rest.
enum class source { memory, file };

// A data file loaded into a fresh class book. The file stays open for as
// long as `file` may need it.
struct loaded {
  explicit loaded(const std::string& text, source from = source::memory) : bytes(text) {
    err = with_console("", [&](console io) {
            if (from == source::file) {
              testing::put_bytes(data_file_name, bytes);
              result = load_data_file(platform::system_files(), data_file_name, file, book, io.err,
                                      &notes);
              return;
            }
            testing::memory_source memory{bytes};
            char buffer[256];
            input_stream in(memory.source(), buffer, sizeof buffer);
            result = load_records(in, file, book, io.err, &notes);
          }).err;
  }
  ~loaded() { close_data_file(file); }
  loaded(const loaded&) = delete;
  loaded& operator=(const loaded&) = delete;

  std::string bytes;
  testing::scratch_working_folder dir;
  data_file file;
  class_book book;
  file_result result;
  // -1 is no count the load could write, so a load that leaves it unset shows.
  load_notes notes{.lines_not_kept = -1};
  std::string err;
};

// What a save of `l` would write.
std::string saved(const loaded& l) {
  std::string out;
  EXPECT_EQ(write_records(l.book, l.file, true, testing::string_sink(out)), 0);
  return out;
}

// The warning that names line N of the file and what the save writes for it.
std::string not_kept(int line, const std::string& saved) {
  return testing::gbk("datain.txt第" + std::to_string(line) + "行无法按原样保存，将保存为: ") +
         saved + "\n";
}

TEST(Load, LoadThenSaveRewritesEachLineAsNameNumberScore) {
  const struct {
    std::string file;
    std::string saved;
    std::string err = "";
  } cases[] = {
      {"A 1001 95\nB 1002 58\nC 1003 77\n", "A 1001 95\nB 1002 58\nC 1003 77\n"},
      {"", ""},
      // White space alone is not named.
      {"A 1001 95\r\nB 1002 58\r\n", "A 1001 95\nB 1002 58\n"},
      {"A\t1001 \t 95\n  B 1002 58\v\f \n", "A 1001 95\nB 1002 58\n"},
      {"A 1001 95\nB 1002 58", "A 1001 95\nB 1002 58\n"},  // no line break at the end
      // A blank line makes no record, wherever it stands.
      {"A 1001 95\n\n", "A 1001 95\n"},
      {"\n \t\r\n\nA 1001 95\n\v\f\nB 1 2\n   ", "A 1001 95\nB 1 2\n"},
      // Each line saved with other words is named, by its number in the file.
      {"ESC\nA x 95\n\nB 1002\n", "ESC 0 0\nA 0 0\nB 1002 0\n",
       not_kept(1, "ESC 0 0") + not_kept(2, "A 0 0") + not_kept(4, "B 1002 0")},
      {"A 1001 99999999999\n", "A 1001 0\n", not_kept(1, "A 1001 0")},
      {"A 0801 +5\r\nB 1 72.5\nC 1 2 x\n", "A 801 5\nB 1 72\nC 1 2\n",
       not_kept(1, "A 801 5") + not_kept(2, "B 1 72") + not_kept(3, "C 1 2")},
      // Control bytes in what is quoted show as hex.
      // A name with a control byte is named once, and saved as it was.
      {"A\x1b 1 2 x\n", "A\x1b 1 2\n",
       testing::gbk("datain.txt第1行的姓名含有控制字符，显示时写作\\xNN\n") +
           not_kept(1, "A\\x1b 1 2")},
      {"B 1 2\n\x1b]0;x\x07 3 4\n", "B 1 2\n\x1b]0;x\x07 3 4\n",
       testing::gbk("datain.txt第2行的姓名含有控制字符，显示时写作\\xNN\n")},
      // Bytes after a zero byte are not read into the record, so they are lost.
      {std::string("A 1 2\0x\nB 3 4\n", 13), "A 1 2\nB 3 4\n", not_kept(1, "A 1 2")},
      {std::string("\0x\nB 3 4\n", 9), "B 3 4\n", not_kept(1, "")},
  };
  for (const auto& c : cases) {
    const loaded l(c.file);
    EXPECT_TRUE(l.result.is_ok()) << c.file;
    EXPECT_EQ(saved(l), c.saved) << c.file;
    EXPECT_EQ(l.err, c.err) << c.file;
  }
}

TEST(Load, LineOf999BytesOrMoreLoadsInPiecesThatShareItsNumber) {
  // 999 bytes of name and then the line break: the first piece is the 999
  // bytes, the second the line break alone, which makes no record.
  const loaded exact(std::string(999, 'x') + "\nB 1 2\n");
  EXPECT_EQ(exact.book.count(), 2);
  EXPECT_EQ(saved(exact), "xxxxxxxxxxx 0 0\nB 1 2\n");
  EXPECT_EQ(exact.err, testing::gbk("姓名超过5个汉字（11字节），已截断为: xxxxxxxxxxx\n") +
                           not_kept(1, "xxxxxxxxxxx 0 0"));
  // 2000 bytes on line 2: pieces of 999, 999 and 2 + line break; the third
  // piece is "xx\n". Line 3 is still line 3.
  const loaded longer("A 1 2\n" + std::string(2000, 'x') + "\nC 1 2 x\n");
  EXPECT_EQ(longer.book.count(), 5);
  EXPECT_EQ(saved(longer), "A 1 2\nxxxxxxxxxxx 0 0\nxxxxxxxxxxx 0 0\nxx 0 0\nC 1 2\n");
  const std::string cut = testing::gbk("姓名超过5个汉字（11字节），已截断为: xxxxxxxxxxx\n");
  EXPECT_EQ(longer.err, cut + not_kept(2, "xxxxxxxxxxx 0 0") + cut +
                            not_kept(2, "xxxxxxxxxxx 0 0") + not_kept(2, "xx 0 0") +
                            not_kept(3, "C 1 2"));
  // A piece of white space only, the end of a long line, makes no record.
  const loaded blank_end("A 1 2" + std::string(1500, ' ') + "\n");
  EXPECT_EQ(saved(blank_end), "A 1 2\n");
  EXPECT_EQ(blank_end.err, "");
  // A long line of control bytes is named once for all its pieces.
  const loaded control_line(std::string(2000, '\x01') + "\n");
  EXPECT_EQ(control_line.book.count(), 3);
  const std::string told = testing::gbk("datain.txt第1行的姓名含有控制字符，显示时写作\\xNN\n");
  const std::size_t first = control_line.err.find(told);
  EXPECT_NE(first, std::string::npos) << control_line.err;
  EXPECT_EQ(control_line.err.find(told, first + 1), std::string::npos) << control_line.err;
}

TEST(Load, CutNamesAreReportedOnStandardError) {
  const std::string name = testing::gbk("欧阳小明明明") + "A";  // 13 bytes
  const loaded l(name + " 1001 95\n");
  EXPECT_EQ(saved(l), testing::gbk("欧阳小明明") + " 1001 95\n");
  EXPECT_EQ(l.err, testing::gbk("姓名超过5个汉字（11字节），已截断为: 欧阳小明明\n") +
                       not_kept(1, testing::gbk("欧阳小明明") + " 1001 95"));
  // A cut name shows its control bytes as hex.
  const loaded control("\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f\x10\x11 1 2\n");
  EXPECT_EQ(control.err.substr(0, control.err.find('\n') + 1),
            testing::gbk("姓名超过5个汉字（11字节），已截断为: ") +
                "\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\x0e\\x0f\\x10\n");
}

TEST(Load, BytesBeyondAHundredRecordsAreKeptForTheSave) {
  std::string file;
  for (int i = 0; i < 150; ++i) file += "S" + std::to_string(i) + " " + std::to_string(i) + " 70\n";
  file += "tail without line break";
  loaded l(file, source::file);
  EXPECT_EQ(l.book.count(), 100);
  EXPECT_EQ(l.err, testing::gbk("数据文件超过100条记录，其余内容未读入，保存时原样保留\n"));
  EXPECT_EQ(saved(l), file);
  // Deleting a record leaves the rest as it was, after the current records.
  l.book.delete_named("S0");
  EXPECT_EQ(saved(l), file.substr(file.find('\n') + 1));
}

TEST(Load, ExactlyAHundredRecordsLeaveNoRest) {
  std::string file;
  for (int i = 0; i < 100; ++i) file += "S 1 2\n";
  const loaded l(file, source::file);
  EXPECT_EQ(l.book.count(), 100);
  EXPECT_FALSE(has_tail(l.file));
  EXPECT_FALSE(l.file.handle.is_open());  // closed as soon as the load is done
  EXPECT_EQ(l.err, "");
}

TEST(Load, BlankLinesDoNotCountTowardsAHundredAndOnlyARecordAfterThemIsARest) {
  std::string hundred, records;
  for (int i = 0; i < 100; ++i) hundred += "\nS 1 2\n", records += "S 1 2\n";
  const loaded l(hundred, source::file);
  EXPECT_EQ(l.book.count(), 100);
  EXPECT_EQ(l.err, "");
  EXPECT_FALSE(has_tail(l.file));
  // Blank lines after the hundredth record are no more records than blank
  // lines before it: no warning, and like those they are not saved.
  const loaded blank(hundred + "\n \t\r\n", source::file);
  EXPECT_EQ(blank.err, "");
  EXPECT_FALSE(has_tail(blank.file));
  EXPECT_EQ(saved(blank), records);
  // A record after them makes the rest, blank lines and all, kept and told.
  const loaded more(hundred + "\n \nT 3 4\n", source::file);
  EXPECT_EQ(more.book.count(), 100);
  EXPECT_EQ(more.err, testing::gbk("数据文件超过100条记录，其余内容未读入，保存时原样保留\n"));
  EXPECT_EQ(saved(more), records + "\n \nT 3 4\n");
}

TEST(Load, ReadsAUtf8FileThroughItsGbkFormAndSaysSoAfterTheOtherWarnings) {
  const std::string converted =
      testing::gbk("datain.txt是UTF-8编码，已转换为GBK读入，保存时将写为GBK\n");
  const std::string looks_utf8 =
      testing::gbk("datain.txt似乎是UTF-8编码，本程序读写GBK；请先转换: iconv -f UTF-8 -t GBK\n");
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "S 1 2\n";
  const std::string overflow =
      testing::gbk("数据文件超过100条记录，其余内容未读入，保存时原样保留\n");
  const struct {
    std::string file;
    std::string saved;
    std::string err;
  } cases[] = {
      // The literals are UTF-8; the expected GBK comes from iconv.
      {"张伟 1001 95\n李 1002 88\n", testing::gbk("张伟 1001 95\n李 1002 88\n"), converted},
      // The byte-order mark is dropped.
      {"\xef\xbb\xbf"
       "A 1001 95\n",
       "A 1001 95\n", converted},
      {"\xef\xbb\xbf欧阳明轩 1 2\r\n", testing::gbk("欧阳明轩 1 2\n"), converted},
      {"A 1001 95\n", "A 1001 95\n", ""},
      {testing::gbk("张伟 1001 95\n"), testing::gbk("张伟 1001 95\n"), ""},
      {"\xc3\xa9 1001 95\n", "\xc3\xa9 1001 95\n", ""},  // two-byte sequences only
      {"\xe5\xbc\xa0 1 2\n\xd5\xc5 3 4\n", "\xe5\xbc\xa0 1 2\n\xd5\xc5 3 4\n", ""},  // then GBK
      // 稹啊 in GBK reads as one UTF-8 character that GBK has not: a GBK file.
      {"\xf0\xa1\xb0\xa1 1 2\n", "\xf0\xa1\xb0\xa1 1 2\n", looks_utf8},
      // The whole file counts, the rest after the hundredth record too, and
      // the rest is saved in GBK.
      {hundred + "张伟 1 2\n", hundred + testing::gbk("张伟 1 2\n"), overflow + converted},
      // The order: per line the cut and then the saved form, then the rest,
      // then the encoding. A name of six characters is cut as GBK, after 10
      // bytes.
      {"张张张张张张 1 2\n" + hundred, testing::gbk("张张张张张 1 2\n") + hundred,
       testing::gbk("姓名超过5个汉字（11字节），已截断为: 张张张张张\n") +
           not_kept(1, testing::gbk("张张张张张 1 2")) + overflow + converted},
  };
  for (const auto& c : cases) {
    const loaded l(c.file, source::file);
    EXPECT_TRUE(l.result.is_ok()) << c.file;
    EXPECT_EQ(l.err, c.err) << c.file;
    EXPECT_EQ(saved(l), c.saved) << c.file;
    EXPECT_EQ(l.notes.converted, c.err.ends_with(converted)) << c.file;
  }
}

TEST(Load, RefusesAUtf8FileWithACharacterThatGbkHasNot) {
  const struct {
    std::string file;
    int line;
  } cases[] = {
      // 李 leaves a lone byte in GBK, so these bytes are no GBK file either.
      {"李 1 2\n\xf0\x9f\x98\x80 3 4\n", 2},  // an emoji
      // The mark's line counts; a blank line too.
      {"\xef\xbb\xbf李 1 2\n\nB\xee\x80\x80 3 4\n", 3},  // U+E000, private use
      {"李 1 2\nB\xef\xa3\xbf 3 4\n", 2},                // U+F8FF, private use
      {"李 1 2\r\n\xe2\x82\xac 3 4\r\n", 2},             // the euro sign, 0x80 in code page 936
      // Past the hundredth record too.
      {std::string(120, '\n') + "李 1 2\n" + std::string(5000, 'x') + "\xf0\x9f\x98\x80\n", 122},
  };
  for (const auto& c : cases) {
    const loaded l(c.file, source::file);
    EXPECT_EQ(l.result.status, file_status::no_gbk_form) << c.file;
    EXPECT_EQ(l.result.line, c.line) << c.file;
    EXPECT_EQ(l.book.count(), 0) << c.file;
    EXPECT_EQ(l.err, "") << c.file;
    EXPECT_FALSE(l.file.handle.is_open());
  }
}

TEST(Load, EndOfFileMarkOfDosMakesNoRecord) {
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "S 1 2\n";
  const struct {
    std::string file;
    std::string saved;
    std::string err = "";
  } cases[] = {
      {"A 1 2\n\x1a", "A 1 2\n"},
      {"A 1 2\r\n\x1a", "A 1 2\n"},
      {"A 1 2\x1a", "A 1 2\n"},
      {"A 1 2\n\x1a\n", "A 1 2\n"},
      {"A 1 2\r\n\x1a\r\n", "A 1 2\n"},
      {"\x1a", ""},
      {"\x1a\r\n", ""},
      // Anywhere else it is a byte of a name, as before.
      {"A 1 2\n\x1a\n\n", "A 1 2\n\x1a 0 0\n",
       testing::gbk("datain.txt第2行的姓名含有控制字符，显示时写作\\xNN\n") +
           not_kept(2, "\\x1a 0 0")},
      {"\x1a 1 2\nB 3 4\n", "\x1a 1 2\nB 3 4\n",
       testing::gbk("datain.txt第1行的姓名含有控制字符，显示时写作\\xNN\n")},
      // Beyond the hundredth record: no rest of its own, and not saved.
      {hundred + "\x1a", hundred},
      {hundred + "\n\x1a\r\n", hundred},
      // Two: the first is a record's name, the second the mark.
      {hundred + "\x1a\x1a", hundred + "\x1a",
       testing::gbk("数据文件超过100条记录，其余内容未读入，保存时原样保留\n")},
      {hundred + "T 3 4\n\x1a", hundred + "T 3 4\n",
       testing::gbk("数据文件超过100条记录，其余内容未读入，保存时原样保留\n")},
      {hundred + "T 3 4\x1a", hundred + "T 3 4",
       testing::gbk("数据文件超过100条记录，其余内容未读入，保存时原样保留\n")},
      {hundred + "T 3 4\r\n\x1a\r\n", hundred + "T 3 4\r\n",
       testing::gbk("数据文件超过100条记录，其余内容未读入，保存时原样保留\n")},
  };
  for (const auto& c : cases) {
    const loaded l(c.file, source::file);
    EXPECT_TRUE(l.result.is_ok()) << c.file;
    EXPECT_EQ(saved(l), c.saved) << c.file;
    EXPECT_EQ(l.err, c.err) << c.file;
    // The mark alone is no line the save rewrites.
    EXPECT_EQ(l.notes.lines_not_kept,
              c.err.find(testing::gbk("无法按原样保存")) != std::string::npos ? 1 : 0)
        << c.file;
  }
}

TEST(Load, CountsTheLinesItNamedForTheSave) {
  const struct {
    std::string file;
    int not_kept;
  } cases[] = {
      {"", 0},
      {"A 1 2\r\n\nB 3 4\n", 0},
      {"A 1 2 x\nB 3 4\nC 0801 5\n", 2},
      {testing::gbk("张伟 202601150001 95\n"), 1},
  };
  for (const auto& c : cases) {
    const loaded l(c.file);
    EXPECT_TRUE(l.result.is_ok()) << c.file;
    EXPECT_EQ(l.notes.lines_not_kept, c.not_kept) << c.file;
  }
}

}  // namespace
}  // namespace quillmark
