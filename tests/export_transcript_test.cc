// --export FILE end to end: the real binaries in a folder of their own write
// the class as a CSV table, or refuse and touch nothing.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/gbk.h"
#include "tests/run_program.h"

namespace quillmark::testing {
namespace {

// The header line, 姓名,学号,成绩,排名, in GBK as hex.
constexpr std::string_view header =
    "\xd0\xd5\xc3\xfb,\xd1\xa7\xba\xc5,\xb3\xc9\xbc\xa8,\xc5\xc5\xc3\xfb\r\n";

// The number and the file name are joined on as they are, and only the Chinese goes through gbk().
// The file name is expected back just as it was given on the command line.
std::string exported(int students, const std::string& file) {
  return gbk("已导出") + std::to_string(students) + gbk("名学生的成绩到") + file + "\n";
}

// The reason comes as the source's own text and is turned into GBK here, so callers pass plain
// literals. The path is echoed unnormalised: a refusal of sub/../datain.txt must name it in that
// form, not as datain.txt.
std::string refused(const std::string& file, const char* reason) {
  return gbk("无法导出到") + file + ": " + gbk(reason) + "\n";
}

// The class of the main case: names a spreadsheet would misread, a name
// with control bytes, ties and a negative score.
const std::string class_file =
    gbk("张三 1001 90\n"
        "=1+1 1002 85\n"
        "a,b 1003 90\n"
        "q\"x 1004 70\n"
        "-2 1005 85\n"
        "+x 1006 60\n"
        "@x 1007 100\n"
        "=a,\"b 1008 0\n"
        "x\x01y 1009 70\n"
        "李四 1010 -5\n");

// Its table, byte for byte: the Chinese as GBK hex, ranks by hand.
const std::string class_table = std::string(header) +
                                "\xd5\xc5\xc8\xfd,1001,90,2\r\n"
                                "'=1+1,1002,85,4\r\n"
                                "\"a,b\",1003,90,2\r\n"
                                "\"q\"\"x\",1004,70,6\r\n"
                                "'-2,1005,85,4\r\n"
                                "'+x,1006,60,8\r\n"
                                "'@x,1007,100,1\r\n"
                                "\"'=a,\"\"b\",1008,0,9\r\n"
                                "x\x01y,1009,70,6\r\n"
                                "\xc0\xee\xcb\xc4,1010,-5,10\r\n";

// The same cells in UTF-8, for a reader that is not ours.
constexpr const char* class_cells = R"([["姓名", "学号", "成绩", "排名"],
  ["张三", "1001", "90", "2"], ["'=1+1", "1002", "85", "4"], ["a,b", "1003", "90", "2"],
  ["q\"x", "1004", "70", "6"], ["'-2", "1005", "85", "4"], ["'+x", "1006", "60", "8"],
  ["'@x", "1007", "100", "1"], ["'=a,\"b", "1008", "0", "9"], ["x\u0001y", "1009", "70", "6"],
  ["李四", "1010", "-5", "10"]])";

const std::string control_note = gbk("datain.txt第9行的姓名含有控制字符，显示时写作\\xNN\n");

// Three marks of a file nobody wrote to. Equal bytes alone would not show it, since a save could
// write the same text again: writing in place moves the modification time, and replacing the file
// by a rename brings another inode.
struct file_state {
  std::string bytes;
  ino_t inode;
  // The fraction of a second of the modification time, 0 to 999999999, without the whole seconds.
  long modified_ns;
};

// Take it before the program runs and hand it to expect_same afterwards. The stat buffer starts
// zeroed, so the inode and time are 0 for a path that stat cannot reach.
file_state state_of(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return {read_file(path), st.st_ino, st.st_mtim.tv_nsec};
}

// Looks at the file again and compares all three marks. These are EXPECTs, so one failure can show
// the bytes, the inode and the time together; `shown` tells which binary or case it was.
void expect_same(const file_state& before, const std::string& path, const std::string& shown) {
  const file_state after = state_of(path);
  EXPECT_EQ(after.bytes, before.bytes) << shown;
  EXPECT_EQ(after.inode, before.inode) << shown;
  EXPECT_EQ(after.modified_ns, before.modified_ns) << shown;
}

// The input would add a record and save; an export reads none of it.
constexpr std::string_view session_input = "a\nA 1 2\nESC\ne\n";

// Runs both binaries on the same class, each in a fresh folder, so neither sees the table the
// other wrote. Everything the export has to say goes to the error stream, and standard output
// stays empty.
TEST(Export, WritesTheClassAsACsvTableAndLeavesTheDataFileAlone) {
  for (const char* binary : {full_binary, basic_binary}) {
    scratch_dir dir;
    write_file(dir.file("datain.txt"), class_file);
    const file_state before = state_of(dir.file("datain.txt"));
    const program_result r =
        run_program(binary, dir.path(), session_input, {"--export", "out.csv"});
    EXPECT_EQ(r.out, "") << binary;
    // The load's note comes first and the line about the finished export last. A note does not
    // turn the export into a failure: the status below is still 0.
    EXPECT_EQ(r.err, control_note + exported(10, "out.csv")) << binary;
    EXPECT_EQ(r.status, 0) << binary;
    // A rank is one more than the number of higher scores. Here 100 is 1, both 90s are 2, both 85s
    // are 4 because three scores are higher, both 70s are 6, then 60 is 8, 0 is 9 and -5 is 10.
    EXPECT_EQ(read_file(dir.file("out.csv")), class_table) << binary;
    expect_same(before, dir.file("datain.txt"), binary);
    // The whole listing is compared, so a backup or temporary file left behind would fail the test
    // as well.
    EXPECT_EQ(listing(dir.path()), "datain.txt\nout.csv\n") << binary;
  }
}

// Checks the quoting with an independent reader, where the test above compares bytes. It needs
// python3 on the machine that runs the tests.
TEST(Export, ReadsBackThroughPythonsCsvModuleIntoTheSameCells) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), class_file);
  // An ASSERT, because without a table there is nothing for the script to read.
  ASSERT_EQ(run_program(full_binary, dir.path(), "", {"--export", "out.csv"}).status, 0);
  // Strict GBK and RFC 4180 as Python reads them; the apostrophes are cells'
  // text.
  const char* script =
      "import csv, json, sys\n"
      "with open(sys.argv[1], encoding='gbk', errors='strict', newline='') as f:\n"
      "    rows = list(csv.reader(f, strict=True))\n"
      "expected = json.loads(sys.argv[2])\n"
      "print('same' if rows == expected else 'differ: %r' % rows)\n";
  // With -c, Python's sys.argv[0] is "-c" itself, so the table's path is argv[1] and the expected
  // cells, as JSON, are argv[2]. If the rows differ the script prints them, and the failed
  // comparison of r.out then shows what was read.
  const program_result r =
      run_command({"python3", "-c", script, dir.file("out.csv"), class_cells}, dir.path(), "");
  EXPECT_EQ(r.out, "same\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// Export reads the file and runs no session, so a record is absent when the
// file lacks it: one deleted in a session is gone from the next export, and
// the ranks close up behind it.
TEST(Export, ARecordDeletedInASessionIsAbsentFromTheNextExport) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), gbk("张三 1001 90\n李四 1002 95\n王五 1003 80\n"));
  // The session deletes 1002, whose 95 was the best score, and saves as it ends. The two that stay
  // had ranks 2 and 3 and must come out as 1 and 2.
  ASSERT_EQ(run_program(full_binary, dir.path(), gbk("d\n学号\n1002\nESC\ne\n")).status, 0);
  // Both binaries share this folder, so the second one exports over the out.csv that the first one
  // made.
  for (const char* binary : {full_binary, basic_binary}) {
    const program_result r = run_program(binary, dir.path(), "", {"--export", "out.csv"});
    EXPECT_EQ(r.err, exported(2, "out.csv")) << binary;
    EXPECT_EQ(r.status, 0) << binary;
    EXPECT_EQ(read_file(dir.file("out.csv")),
              std::string(header) + "\xd5\xc5\xc8\xfd,1001,90,1\r\n\xcd\xf5\xce\xe5,1003,80,2\r\n")
        << binary;
  }
}

// The rank of each record in the grade report, by name, and in the table.
std::map<std::string, std::string> report_ranks(const std::string& out) {
  std::map<std::string, std::string> ranks;
  // The leading space is part of the label, so the text after a match starts right at the rank.
  const std::string label = gbk(" 排名:");
  // The condition itself moves `at` to the next label, and the body leaves it at the end of that
  // line, so a line is taken once.
  for (std::size_t at = 0; (at = out.find(label, at)) != std::string::npos;) {
    // If no newline comes before the label, rfind gives npos, and adding 1 wraps it to 0, the
    // start of the output.
    const std::size_t start = out.rfind('\n', at) + 1;
    const std::size_t end = out.find('\n', at);
    // The name is what stands before the first space of the line, which holds as long as the names
    // have no spaces. A name that came twice would keep its last rank.
    const std::string name = out.substr(start, out.find(' ', start) - start);
    ranks[name] = out.substr(at + label.size(), end - at - label.size());
    at = end;
  }
  return ranks;
}

// A plain split that serves simple names only: the name ends at the first comma and the rank
// starts after the last one, so "A,1,90,2" gives A the rank "2". Quoted cells, as in class_table,
// would be cut in the wrong place.
std::map<std::string, std::string> table_ranks(const std::string& table) {
  std::map<std::string, std::string> ranks;
  // Starts behind the header line, whose size already includes its line end.
  for (std::size_t at = header.size(); at < table.size();) {
    const std::size_t end = table.find("\r\n", at);
    const std::string line = table.substr(at, end - at);
    ranks[line.substr(0, line.find(','))] = line.substr(line.rfind(',') + 1);
    // Steps over the two bytes of the CRLF that ends each row.
    at = end + 2;
  }
  return ranks;
}

// Holds the export to the report of a session instead of to fixed ranks. In the first text D is 1,
// A and C are 2, B, E and G are 4 and F is 7. In the second D is 1, A and C are 2, F is 4, B and E
// are 5 and G, with the lowest 32-bit score, is 7.
TEST(Export, GivesTheRanksTheGradeReportGives) {
  // Scores within 0..100, and scores beyond them, which the report sorts.
  for (const char* text :
       {"A 1 90\nB 2 80\nC 3 90\nD 4 100\nE 5 80\nF 6 0\nG 7 80\n",
        "A 1 101\nB 2 -3\nC 3 101\nD 4 250\nE 5 -3\nF 6 50\nG 7 -2147483648\n"}) {
    scratch_dir dir;
    write_file(dir.file("datain.txt"), text);
    // Shows the report with c and leaves with e. Only the full binary is asked here, for the
    // report and the table alike.
    const program_result report = run_program(full_binary, dir.path(), "c\ne\n");
    ASSERT_EQ(report.status, 0);
    ASSERT_EQ(run_program(full_binary, dir.path(), "", {"--export", "out.csv"}).status, 0);
    const auto from_report = report_ranks(report.out);
    // Without this count, two empty maps would compare equal and the test would pass with nothing
    // read from the report.
    EXPECT_EQ(from_report.size(), 7u) << text;
    EXPECT_EQ(table_ranks(read_file(dir.file("out.csv"))), from_report) << text;
  }
}

// Writes one record more than the limit of 100. All scores are 50, so every exported row has rank
// 1, and the expected table leaves out s101.
TEST(Export, ExportsTheFirstHundredOfALargerFileAndSaysSo) {
  std::string text, table(header);
  for (int i = 1; i <= 101; ++i) {
    text += "s" + std::to_string(i) + " " + std::to_string(i) + " 50\n";
    if (i <= 100) table += "s" + std::to_string(i) + "," + std::to_string(i) + ",50,1\r\n";
  }
  for (const char* binary : {full_binary, basic_binary}) {
    scratch_dir dir;
    write_file(dir.file("datain.txt"), text);
    const program_result r = run_program(binary, dir.path(), "", {"--export", "out.csv"});
    // The count in the last line is that of the exported records, 100, not the 101 in the file.
    // Cutting the class short is told but still counts as success.
    EXPECT_EQ(r.err,
              gbk("注意：datain.txt超过100条记录，只导出了前100条\n") + exported(100, "out.csv"))
        << binary;
    EXPECT_EQ(r.status, 0) << binary;
    EXPECT_EQ(read_file(dir.file("out.csv")), table) << binary;
    // The record beyond the limit must still be in datain.txt, so the export may not write back
    // what it loaded.
    EXPECT_EQ(read_file(dir.file("datain.txt")), text) << binary;
  }
}

TEST(Export, TellsTheLoadsNotesOnTheLinesAndNoneOfTheSaves) {
  scratch_dir dir;
  // A line a save would write otherwise, a name cut, a killed save's
  // leftover and an empty class's missing file are each a note of their own
  // in a session; only the first two are the load's.
  write_file(dir.file("datain.txt"), gbk("A 1 2 x\n一二三四五六 7 8\n"));
  // Named like the temporary file of a save that was killed. The export must neither mention it
  // nor clear it away.
  write_file(dir.file("datain.txt.saving-abc123"), "left over\n");
  const program_result r = run_program(full_binary, dir.path(), "", {"--export", "out.csv"});
  EXPECT_EQ(r.err, gbk("datain.txt第1行无法按原样保存，将保存为: A 1 2\n"
                       "姓名超过5个汉字（11字节），已截断为: 一二三四五\n"
                       "datain.txt第2行无法按原样保存，将保存为: 一二三四五 7 8\n") +
                       exported(2, "out.csv"));
  EXPECT_EQ(r.status, 0);
  // Rows keep the order of the file and are not sorted by rank: A with score 2 comes first with
  // rank 2, and the score 8 after it has rank 1.
  EXPECT_EQ(read_file(dir.file("out.csv")),
            std::string(header) + "A,1,2,2\r\n" + gbk("一二三四五") + ",7,8,1\r\n");
  EXPECT_EQ(listing(dir.path()), "datain.txt\ndatain.txt.saving-abc123\nout.csv\n");
}

// A file that Notepad saved as UTF-8, with its byte-order mark: the export
// converts it as the load of a session does, says so, and writes a GBK
// table; datain.txt stays as it was.
TEST(Export, Utf8FileIsConvertedAndToldAndTheTableIsGbk) {
  scratch_dir dir;
  // The first three bytes are the UTF-8 byte-order mark; the name after it is UTF-8 because the
  // source file is, so it does not go through gbk().
  const std::string text = "\xef\xbb\xbf欧阳明轩 1001 90\n";
  write_file(dir.file("datain.txt"), text);
  const program_result r = run_program(full_binary, dir.path(), "", {"--export", "out.csv"});
  // The note speaks of a later save in GBK, but the export itself saves nothing, which the check
  // of datain.txt below confirms.
  EXPECT_EQ(r.err, gbk("datain.txt是UTF-8编码，已转换为GBK读入，保存时将写为GBK\n") +
                       exported(1, "out.csv"));
  EXPECT_EQ(r.status, 0);
  // 欧阳明轩 in GBK.
  EXPECT_EQ(read_file(dir.file("out.csv")),
            std::string(header) + "\xc5\xb7\xd1\xf4\xc3\xf7\xd0\xf9,1001,90,1\r\n");
  EXPECT_EQ(read_file(dir.file("datain.txt")), text);
  EXPECT_EQ(listing(dir.path()), "datain.txt\nout.csv\n");
}

// One target that must be refused. `file` is the argument as typed, relative to the scratch folder
// the program runs in, and `err` is all that it may print to the error stream.
struct refusal {
  const char* what;
  std::function<void(const scratch_dir&)> make;  // what is there besides datain.txt
  std::string file;
  std::string err;
};

// The cases fall under three reasons: a reserved file, a folder, and a folder that is not there.
// The hard links have harmless names, so only the identity of the file gives them away; the names
// with no file behind them must be refused by name alone.
std::vector<refusal> refusals() {
  // For cases that need nothing in the folder besides datain.txt.
  const auto none = [](const scratch_dir&) {};
  const char* reserved = "不能覆盖datain.txt或它的备份和临时文件";
  return {
      {"the data file", none, "datain.txt", refused("datain.txt", reserved)},
      {"the data file by another path", none, "./datain.txt", refused("./datain.txt", reserved)},
      {"the data file through a folder",
       [](const scratch_dir& d) { std::filesystem::create_directory(d.file("sub")); },
       "sub/../datain.txt", refused("sub/../datain.txt", reserved)},
      {"a hard link to the data file",
       [](const scratch_dir& d) { link(d.file("datain.txt").c_str(), d.file("copy.csv").c_str()); },
       "copy.csv", refused("copy.csv", reserved)},
      {"the copy of the old file",
       [](const scratch_dir& d) { write_file(d.file("datain.txt.bak"), "old\n"); },
       "datain.txt.bak", refused("datain.txt.bak", reserved)},
      {"a hard link to the copy of the old file",
       [](const scratch_dir& d) {
         // The copy has to exist before a second name can be linked to it.
         write_file(d.file("datain.txt.bak"), "old\n");
         link(d.file("datain.txt.bak").c_str(), d.file("b.csv").c_str());
       },
       "b.csv", refused("b.csv", reserved)},
      {"the copy's name with no copy there", none, "datain.txt.bak",
       refused("datain.txt.bak", reserved)},
      {"a temporary file's name", none, "datain.txt.saving-abc123",
       refused("datain.txt.saving-abc123", reserved)},
      {"a recovery file's name",
       [](const scratch_dir& d) { write_file(d.file("datain.txt.unsaved-xyz789"), "A 1 2\n"); },
       "datain.txt.unsaved-xyz789", refused("datain.txt.unsaved-xyz789", reserved)},
      {"another folder's data file",
       [](const scratch_dir& d) {
         // This datain.txt is not the one being exported, so it is its name that makes it
         // reserved, in whatever folder it lies.
         std::filesystem::create_directory(d.file("other"));
         write_file(d.file("other/datain.txt"), "B 3 4\n");
       },
       "other/datain.txt", refused("other/datain.txt", reserved)},
      {"a folder", [](const scratch_dir& d) { std::filesystem::create_directory(d.file("t.csv")); },
       "t.csv", refused("t.csv", "是文件夹")},
      {"a folder's name with a slash", none, "./", refused("./", "是文件夹")},
      {"a folder that is not there", none, "nosuch/t.csv", refused("nosuch/t.csv", "不存在")},
  };
}

// Runs every case with both binaries, each time in a new folder, so nothing a case sets up reaches
// the next one.
TEST(Export, RefusesEachFileItMustNotWriteAndTouchesNothing) {
  for (const char* binary : {full_binary, basic_binary}) {
    for (const refusal& c : refusals()) {
      const std::string shown = std::string(binary) + ": " + c.what;
      scratch_dir dir;
      write_file(dir.file("datain.txt"), "A 1 2\n");
      c.make(dir);
      // Taken after the case has made its files and before the program runs, so the comparison at
      // the end shows just what the program added or removed.
      const std::string names = listing(dir.path());
      const file_state before = state_of(dir.file("datain.txt"));
      const program_result r = run_program(binary, dir.path(), session_input, {"--export", c.file});
      EXPECT_EQ(r.out, "") << shown;
      EXPECT_EQ(r.err, c.err) << shown;
      EXPECT_EQ(r.status, 1) << shown;
      expect_same(before, dir.file("datain.txt"), shown);
      EXPECT_EQ(listing(dir.path()), names) << shown;
    }
  }
}

// Nothing to export is an error and not an empty table. The empty listing shows that neither
// out.csv nor a new datain.txt was made.
TEST(Export, RefusesWithoutADataFileAndMakesNone) {
  for (const char* binary : {full_binary, basic_binary}) {
    scratch_dir dir;
    const program_result r =
        run_program(binary, dir.path(), session_input, {"--export", "out.csv"});
    EXPECT_EQ(r.out, "") << binary;
    EXPECT_EQ(r.err, gbk("无法导出: datain.txt不存在\n")) << binary;
    EXPECT_EQ(r.status, 1) << binary;
    EXPECT_EQ(listing(dir.path()), "") << binary;
  }
}

// A new file each time: the old one's mode goes, and another name of the old
// file keeps the old table.
TEST(Export, ReplacesAnOldFileWithANewOneOfTheFolderPermissions) {
  // umask can only be read by setting it, so it is set to 0 and put back at once. The program
  // inherits the same mask, which makes the expected permissions below computable.
  const mode_t mask = umask(0);
  umask(mask);
  scratch_dir dir;
  write_file(dir.file("datain.txt"), "A 1 2\n");
  write_file(dir.file("out.csv"), "old\n");
  // A mode that the usual masks do not give: 022, for one, leads to 0644. Had the new file taken
  // over the old one's mode, the check below would see 0604.
  ASSERT_EQ(chmod(dir.file("out.csv").c_str(), 0604), 0);
  // A second name for the same inode. Writing into the old file in place would change kept.csv
  // too, so its old text proves that out.csv was replaced.
  ASSERT_EQ(link(dir.file("out.csv").c_str(), dir.file("kept.csv").c_str()), 0);
  const program_result r = run_program(full_binary, dir.path(), "", {"--export", "out.csv"});
  EXPECT_EQ(r.err, exported(1, "out.csv"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("out.csv")), std::string(header) + "A,1,2,1\r\n");
  EXPECT_EQ(read_file(dir.file("kept.csv")), "old\n");
  struct stat st;
  ASSERT_EQ(stat(dir.file("out.csv").c_str(), &st), 0);
  // The mask 07777 drops the file type from st_mode and leaves the permission bits.
  EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
  // One link means that out.csv no longer shares its inode with kept.csv.
  EXPECT_EQ(st.st_nlink, 1u);
  EXPECT_EQ(listing(dir.path()), "datain.txt\nkept.csv\nout.csv\n");
}

// A link is refused for being a link, whatever it leads to: a file, nothing, or the data file. The
// device stands for things that are neither files nor folders.
TEST(Export, RefusesLinksAndDevicesWithoutFollowingThem) {
  const struct {
    const char* what;
    const char* target;  // of the link; null: no link
    std::string file;
    const char* reason;
  } cases[] = {
      {"a link to a file", "old.csv", "l.csv", "是符号链接"},
      {"a link to nothing", "nowhere.csv", "l.csv", "是符号链接"},
      {"a link to the data file", "datain.txt", "l.csv", "是符号链接"},
      {"a device", nullptr, "/dev/null", "不是普通文件"},
  };
  for (const char* binary : {full_binary, basic_binary}) {
    for (const auto& c : cases) {
      const std::string shown = std::string(binary) + ": " + c.what;
      scratch_dir dir;
      write_file(dir.file("datain.txt"), "A 1 2\n");
      write_file(dir.file("old.csv"), "old\n");
      // The device case needs no link, as /dev/null is already there.
      if (c.target != nullptr) {
        ASSERT_EQ(symlink(c.target, dir.file("l.csv").c_str()), 0);
      }
      const std::string names = listing(dir.path());
      const program_result r = run_program(binary, dir.path(), "", {"--export", c.file});
      EXPECT_EQ(r.err, refused(c.file, c.reason)) << shown;
      EXPECT_EQ(r.status, 1) << shown;
      // Read by its own name, so a write that went through the link would show here.
      EXPECT_EQ(read_file(dir.file("old.csv")), "old\n") << shown;
      EXPECT_EQ(read_file(dir.file("datain.txt")), "A 1 2\n") << shown;
      // For the link to nothing this also shows that nowhere.csv was not created through it.
      EXPECT_EQ(listing(dir.path()), names) << shown;
    }
  }
}

// The test itself plays the session and keeps the lock over both runs.
TEST(Export, RefusedWhileASessionHoldsTheFile) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), "A 1 2\n");
  // The lock a session takes: the data file's folder, exclusively.
  const int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  // A flock lock belongs to one opening of the folder, so the program, opening it for itself, runs
  // into it. LOCK_NB makes the test fail at once if the lock is taken, where it would otherwise
  // hang.
  ASSERT_EQ(flock(folder, LOCK_EX | LOCK_NB), 0);
  for (const char* binary : {full_binary, basic_binary}) {
    const program_result r = run_program(binary, dir.path(), "", {"--export", "out.csv"});
    EXPECT_EQ(r.err, gbk("datain.txt正被另一个程序使用，请先关闭它\n")) << binary;
    EXPECT_EQ(r.status, 1) << binary;
    EXPECT_EQ(listing(dir.path()), "datain.txt\n") << binary;
  }
  // Closing the last descriptor of that opening also gives up the lock.
  close(folder);
}

}  // namespace
}  // namespace quillmark::testing
