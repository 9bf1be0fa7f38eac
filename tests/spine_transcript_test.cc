// The real quillmark in a scratch folder: load, menu, command loop, save.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/gbk.h"
#include "tests/run_program.h"

namespace quillmark::testing {
namespace {

// Standard output of a run whose command lines print only the menu: the load
// message, the menu once and once more for each of `menus_again` lines, the
// confirmation.
std::string menus_then_saved(int menus_again) {
  std::string out = load_done() + menu_lines();
  for (int i = 0; i < menus_again; ++i) out += menu_lines();
  return out + saved();
}

TEST(Spine, MenuFollowsEveryCommandLineThatDoesNotStartWithE) {
  const struct {
    const char* input;
    int menus_again;
  } cases[] = {
      {"e\n", 0},
      {"exit\n", 0},
      {"", 0},                    // end of input at once
      {"\nE\nx\nA\n e\ne\n", 5},  // empty, upper case, other letters, a blank first
      {"x\ny", 2},                // the last line has no line break, then end of input
      {"e", 0},
  };
  for (const auto& c : cases) {
    scratch_dir dir;
    write_file(dir.file("datain.txt"), "A 1001 95\n");
    const program_result r = run_program(full_binary, dir.path(), c.input);
    EXPECT_EQ(r.out, menus_then_saved(c.menus_again)) << c.input;
    EXPECT_EQ(r.err, "") << c.input;
    EXPECT_EQ(r.status, 0) << c.input;
    EXPECT_EQ(read_file(dir.file("datain.txt")), "A 1001 95\n") << c.input;
  }
}

TEST(Spine, SavingAtOnceRewritesTheFileInCanonicalForm) {
  const struct {
    std::string file;
    std::string saved;
    std::string err = "";
  } cases[] = {
      {"A 1001 95\nB 1002 58\nC 1003 77\n", "A 1001 95\nB 1002 58\nC 1003 77\n"},
      // The blank line makes no record but counts for the line numbers.
      {gbk("张伟\t20260101  95\r\n李娜 20260102 88 优秀\n王芳 x 72\n\n陈静 20260105"),
       gbk("张伟 20260101 95\n李娜 20260102 88\n王芳 0 0\n陈静 20260105 0\n"),
       gbk("datain.txt第2行无法按原样保存，将保存为: 李娜 20260102 88\n"
           "datain.txt第3行无法按原样保存，将保存为: 王芳 0 0\n"
           "datain.txt第5行无法按原样保存，将保存为: 陈静 20260105 0\n"
           "原来的datain.txt已保存为datain.txt.bak\n")},
      // No file: said before any typing, and made at the save.
      {"<missing>", "", gbk("datain.txt不存在，退出时将新建\n")},
      // The end-of-file byte of DOS tools, after the line ends of each system.
      {"A 1001 95\r\nB 1002 58\r\n\x1a", "A 1001 95\nB 1002 58\n"},
      {"A 1001 95\nB 1002 58\x1a", "A 1001 95\nB 1002 58\n"},
      {"A 1001 95\n\x1a\n", "A 1001 95\n"},
  };
  for (const auto& c : cases) {
    scratch_dir dir;
    const bool missing = c.file == "<missing>";
    if (!missing) write_file(dir.file("datain.txt"), c.file);
    const program_result r = run_program(full_binary, dir.path(), "e\n");
    EXPECT_EQ(r.out, menus_then_saved(0));
    EXPECT_EQ(r.err, c.err) << c.file;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file("datain.txt")), c.saved) << c.file;
    // A file with lines rewritten is kept as it was beside the new one.
    EXPECT_EQ(read_file(dir.file("datain.txt.bak")),
              c.err.empty() || missing ? "<missing>" : c.file)
        << c.file;
  }
}

TEST(Spine, LongCommandLineCountsOnlyItsFirstByte) {
  // Were the bytes past 999 read as another command line, "a" would start
  // add mode.
  scratch_dir dir;
  const std::string input = "x" + std::string(1500, 'a') + "\ne\n";
  const program_result r = run_program(full_binary, dir.path(), input);
  EXPECT_EQ(r.out, menus_then_saved(1));
}

TEST(Spine, UnreadableDataFileStopsWithoutWritingAnything) {
  scratch_dir dir;
  std::filesystem::create_directory(dir.file("datain.txt"));
  const program_result r = run_program(full_binary, dir.path(), "e\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, gbk("无法读取数据文件datain.txt: 不是普通文件\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("datain.txt")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("datain.txt")));
}

// Both editions, leaving by "e" and by the end of input.
TEST(Spine, FailedSaveLeavesTheOldFileAndSaysSo) {
  const std::string old_file = "A 1001 95\nB 1002 58\n";
  const struct {
    const char* what;
    bool dangling_link;  // else the file size limit is zero
    const char* err;     // UTF-8, the records of the session in GBK after it
    const char* left;    // beside datain.txt afterwards
  } mechanisms[] = {
      // A link into a folder that does not exist: the new file cannot be
      // made, which the program says at once; the records go to a recovery
      // file in the working folder.
      {"dangling link", true,
       "注意：无法锁定datain.txt所在的文件夹，请勿同时用另一个程序修改它\n"
       "注意：无法在datain.txt所在的文件夹中保存，退出时将另存: 不存在\n"
       "保存失败，datain.txt未改动: 不存在\n"
       "本次的记录已另存为: datain.txt.unsaved-XXXXXX\n",
       "datain.txt\ndatain.txt.unsaved-XXXXXX\n"},
      // A file size limit of zero: the write of the new content fails, and no
      // file can take a byte, so the records go to standard error.
      {"file size limit 0", false,
       "保存失败，datain.txt未改动: 文件太大\n"
       "无法另存，本次的记录如下:\n"
       "A 1001 95\nB 1002 58\nC 1003 77\n",
       "datain.txt\n"},
  };
  for (const auto& m : mechanisms)
    for (const char* binary : {full_binary, basic_binary})
      for (const char* way_out : {"e\n", ""}) {
        SCOPED_TRACE(std::string(m.what) + ", " + binary +
                     (*way_out ? ", by e" : ", at the end of input"));
        scratch_dir dir;
        scratch_dir bin;
        std::string program = binary;
        if (m.dangling_link) {
          ASSERT_EQ(symlink("gone/datain.txt", dir.file("datain.txt").c_str()), 0);
        } else {
          write_file(dir.file("datain.txt"), old_file);
          program = bin.file("q");
          write_file(program,
                     std::string("#!/bin/sh\ntrap '' XFSZ\nulimit -f 0\nexec '") + binary + "'\n");
          chmod(program.c_str(), 0755);
        }
        const program_result r =
            run_program(program.c_str(), dir.path(), std::string("a\nC 1003 77\nESC\n") + way_out);
        // The basic edition shows the menu only once.
        EXPECT_EQ(r.out, load_done() + menu_lines() + add_prompt() +
                             (binary == full_binary ? menu_lines() : ""));
        EXPECT_EQ(masked(r.err), gbk(m.err));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(read_file(dir.file("datain.txt")), m.dangling_link ? "<missing>" : old_file);
        EXPECT_EQ(masked(listing(dir.path())), m.left);
        if (m.dangling_link) {
          EXPECT_EQ(read_file(recovery_file(dir.path())), "C 1003 77\n");
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("gone")));
      }
}

TEST(Spine, SaveKeepsPermissionsAndSymbolicLinks) {
  scratch_dir dir;
  std::filesystem::create_directory(dir.file("real"));
  write_file(dir.file("real/class.txt"), "A 1001 95\n");
  chmod(dir.file("real/class.txt").c_str(), 0640);
  ASSERT_EQ(symlink("real/class.txt", dir.file("datain.txt").c_str()), 0);
  const program_result r = run_program(full_binary, dir.path(), "a\nB 1002 58\nESC\ne\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("datain.txt")));
  EXPECT_EQ(read_file(dir.file("real/class.txt")), "A 1001 95\nB 1002 58\n");
  struct stat st;
  ASSERT_EQ(stat(dir.file("real/class.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("real")),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(Spine, FileOfMoreThanAHundredRecordsLosesNothing) {
  scratch_dir dir;
  std::string file;
  for (int i = 0; i < 150; ++i)
    file += gbk("学生") + std::to_string(i) + " " + std::to_string(1000 + i) + " 70\n";
  write_file(dir.file("datain.txt"), file);
  const program_result r = run_program(full_binary, dir.path(), "e\n");
  EXPECT_EQ(r.out, menus_then_saved(0));
  EXPECT_EQ(r.err, gbk("数据文件超过100条记录，其余内容未读入，保存时原样保留\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("datain.txt")), file);
}

TEST(Spine, LongNameIsCutToElevenBytesAndReported) {
  scratch_dir dir;
  // 13 bytes: six characters and a letter. Eleven bytes would split the
  // sixth character, so the name keeps five.
  write_file(dir.file("datain.txt"), gbk("欧阳小明明明") + "A 1001 95\n");
  const program_result r = run_program(full_binary, dir.path(), "e\n");
  EXPECT_EQ(r.err, gbk("姓名超过5个汉字（11字节），已截断为: 欧阳小明明\n"
                       "datain.txt第1行无法按原样保存，将保存为: 欧阳小明明 1001 95\n"
                       "原来的datain.txt已保存为datain.txt.bak\n"));
  EXPECT_EQ(read_file(dir.file("datain.txt")), gbk("欧阳小明明") + " 1001 95\n");
  EXPECT_EQ(read_file(dir.file("datain.txt.bak")), gbk("欧阳小明明明") + "A 1001 95\n");
}

// A file as Notepad and Linux editors save it, in UTF-8, with or without
// the byte-order mark, and with a name that is 12 bytes in UTF-8 and 8 in
// GBK, so that it is cut only if read as UTF-8.
TEST(Spine, Utf8FileIsConvertedAtTheLoadAndSavedAsGbkWithTheOldKept) {
  const std::string records = "欧阳明轩 1001 95\r\n张伟 1002 88\r\n";  // the literal is UTF-8
  const std::string typed = gbk("李娜 1003 72\n");
  for (const std::string& file : {records, "\xef\xbb\xbf" + records}) {
    scratch_dir dir;
    write_file(dir.file("datain.txt"), file);
    const program_result r = run_program(full_binary, dir.path(), "a\n" + typed + "ESC\ne\n");
    EXPECT_EQ(r.out, load_done() + menu_lines() + add_prompt() + menu_lines() + saved());
    EXPECT_EQ(r.err, gbk("datain.txt是UTF-8编码，已转换为GBK读入，保存时将写为GBK\n"
                         "原来的datain.txt已保存为datain.txt.bak\n"));
    EXPECT_EQ(r.status, 0);
    // The GBK of iconv, in hex: 欧阳明轩 is C5 B7 D1 F4 C3 F7 D0 F9.
    EXPECT_EQ(read_file(dir.file("datain.txt")),
              "\xc5\xb7\xd1\xf4\xc3\xf7\xd0\xf9 1001 95\n\xd5\xc5\xce\xb0 1002 88\n" + typed);
    EXPECT_EQ(read_file(dir.file("datain.txt.bak")), file);
  }
}

TEST(Spine, Utf8FileWithACharacterThatGbkHasNotIsRefusedUntouched) {
  const struct {
    std::string file;
    std::string err;
  } cases[] = {
      // An emoji on line 3, the mark's line counted.
      {"\xef\xbb\xbf张伟 1001 95\n李 1002 88\n王\xf0\x9f\x98\x80 1003 72\n",
       gbk("无法读取数据文件datain.txt: 第3行含有GBK中没有的字符\n")},
      // A private-use character, which code page 936 would map.
      {"李 1 2\n\xee\x80\x80 3 4\n", gbk("无法读取数据文件datain.txt: 第2行含有GBK中没有的字符\n")},
  };
  for (const auto& c : cases) {
    scratch_dir dir;
    write_file(dir.file("datain.txt"), c.file);
    const program_result r = run_program(full_binary, dir.path(), "e\n");
    EXPECT_EQ(r.out, "") << c.file;
    EXPECT_EQ(r.err, c.err) << c.file;
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_EQ(listing(dir.path()), "datain.txt\n") << c.file;
    EXPECT_EQ(read_file(dir.file("datain.txt")), c.file) << c.file;
  }
}

}  // namespace
}  // namespace quillmark::testing
