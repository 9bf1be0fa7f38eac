// One writer per data file, end to end: the real binaries on real folders,
// with a second program, an editor, an attacker's link, a device, a FIFO, a
// read-only folder and a killed run around them.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/gbk.h"
#include "tests/run_program.h"
#include "tests/terminal.h"

namespace quillmark::testing {
namespace {

// Expected messages are kept in GBK, the encoding the program writes. save_failed and
// saved_instead have no line break because something follows on the same line: a reason such as
// `changed`, or the path of the recovery file.
const std::string save_failed = gbk("保存失败，datain.txt未改动: ");
const std::string changed = gbk("datain.txt在运行期间被其他程序改动，未覆盖\n");
const std::string saved_instead = gbk("本次的记录已另存为: ");
const std::string in_use = gbk("datain.txt正被另一个程序使用，请先关闭它\n");

// What a run prints before it reads its first command. Waiting for it on a live program puts the
// test's next step after the load and before the save.
std::string loaded() { return load_done() + menu_lines(); }

// Writes `bytes` into the existing file at `path`, as an editor that saves
// in place does: same file, new content.
void edit_in_place(const std::string& path, const std::string& bytes) {
  // Without O_CREAT a missing file fails the test instead of being made, and O_TRUNC keeps the
  // same inode, so the file's identity does not show the edit. A failed ASSERT returns from this
  // helper only; the calling test goes on.
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

TEST(OneWriter, ASecondRunOnTheSameFileIsRefusedAndTheFirstSaves) {
  // Each binary takes the part of the second run, while the first run is the full binary both
  // times.
  for (const char* second : {full_binary, basic_binary}) {
    scratch_dir dir;
    std::filesystem::create_directory(dir.file("store"));
    write_file(dir.file("store/class.txt"), "A 1 90\n");
    // The second run comes through a link of its own from another folder.
    scratch_dir other;
    // This link holds the full path and the next one a path relative to its own folder. Both lead
    // to the same class.txt, so the refusal cannot rest on comparing folders or the name
    // datain.txt.
    ASSERT_EQ(symlink(dir.file("store/class.txt").c_str(), other.file("datain.txt").c_str()), 0);
    ASSERT_EQ(symlink("store/class.txt", dir.file("datain.txt").c_str()), 0);
    // On a terminal the first run stays at its menu, still holding the file, while the second run
    // goes from start to end.
    live_program first({full_binary}, dir.path(), true);
    ASSERT_TRUE(first.wait_for(loaded()));

    // This input would add a record and save it if the second run got that far. Empty output shows
    // that it stopped before even the load message.
    const program_result r = run_program(second, other.path(), "a\nB 2 70\nESC\ne\n");
    EXPECT_EQ(r.out, "") << second;
    EXPECT_EQ(r.err, in_use) << second;
    EXPECT_EQ(r.status, 1) << second;
    EXPECT_EQ(read_file(dir.file("store/class.txt")), "A 1 90\n") << second;

    const program_result f = first.finish("a\nC 3 77\nESC\ne\n");
    EXPECT_EQ(f.out, loaded() + add_prompt() + menu_lines() + saved()) << second;
    EXPECT_EQ(f.err, "") << second;
    EXPECT_EQ(f.status, 0) << second;
    EXPECT_EQ(read_file(dir.file("store/class.txt")), "A 1 90\nC 3 77\n") << second;
    // After the save the folders hold just what the test put there: the link and the real file,
    // with no temporary or lock file beside either.
    EXPECT_EQ(listing(dir.path()), "datain.txt\nstore\n") << second;
    EXPECT_EQ(listing(dir.file("store")), "class.txt\n") << second;
  }
}

TEST(OneWriter, TheLockEndsWithAKilledRun) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), "A 1 90\n");
  live_program first({full_binary}, dir.path(), true);
  ASSERT_TRUE(first.wait_for(loaded()));
  // SIGKILL cannot be caught, so the first run gets no chance to clean up. kill_now also waits for
  // the process to be gone, which keeps the next run from racing with it.
  first.kill_now();
  const program_result r = run_program(full_binary, dir.path(), "e\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST(OneWriter, AnEditDuringTheSessionIsKeptAndTheRecordsGoToARecoveryFile) {
  std::string big, edited_big;
  // The second case needs more than the 100 records that fit in the table: 150 leaves 50 lines
  // that are never loaded.
  for (int i = 1; i <= 150; ++i) {
    big += "S" + std::to_string(i) + " " + std::to_string(1000 + i) + " 60\n";
    // The editor changes the first record: every later byte moves by one.
    edited_big += (i == 1 ? "T" : "S") + std::to_string(i) + (i == 1 ? "x " : " ") +
                  std::to_string(1000 + i) + " 60\n";
  }
  std::string first_hundred = big.substr(0, big.find("S101 "));
  const struct {
    const char* what;
    std::string old_file, edited, input, load_warning, recovered;
  } cases[] = {
      {"small", "A 1 90\nB 2 58\n", "A 1 90\nB 2 58\nZ 9 99\n", "a\nC 3 77\nESC\ne\n", "",
       "A 1 90\nB 2 58\nC 3 77\n"},
      // Only the loaded records: the bytes past the 100th are the editor's now.
      {"over 100", big, edited_big, "e\n",
       gbk("数据文件超过100条记录，其余内容未读入，保存时原样保留\n"), first_hundred},
  };
  for (const auto& c : cases) {
    scratch_dir dir;
    write_file(dir.file("datain.txt"), c.old_file);
    live_program session({full_binary}, dir.path(), true);
    ASSERT_TRUE(session.wait_for(loaded())) << c.what;
    // The edit has to fall between load and save. Done before wait_for returned, it could be
    // loaded as the original content and nothing would count as changed.
    edit_in_place(dir.file("datain.txt"), c.edited);
    const program_result r = session.finish(c.input);
    EXPECT_EQ(masked(r.err), c.load_warning + save_failed + changed + saved_instead +
                                 "datain.txt.unsaved-XXXXXX\n")
        << c.what;
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(read_file(dir.file("datain.txt")), c.edited) << c.what;
    // recovery_file gives an empty path unless exactly one file matches, and read_file then gives
    // "<missing>", so no recovery file or two of them fail here as well.
    EXPECT_EQ(read_file(recovery_file(dir.path())), c.recovered) << c.what;
    EXPECT_EQ(masked(listing(dir.path())), "datain.txt\ndatain.txt.unsaved-XXXXXX\n") << c.what;
    struct stat st;
    ASSERT_EQ(stat(recovery_file(dir.path()).c_str(), &st), 0);
    // The mask 07777 takes in the set-id and sticky bits too: only the owner may read or write the
    // recovered records.
    EXPECT_EQ(st.st_mode & 07777, 0600u) << c.what;
  }
}

TEST(OneWriter, ALinkSwappedAfterTheLoadLeavesItsNewTargetAlone) {
  scratch_dir dir;
  write_file(dir.file("class.txt"), "A 1 90\n");
  write_file(dir.file("victim"), "keep me\n");
  ASSERT_EQ(symlink("class.txt", dir.file("datain.txt").c_str()), 0);
  live_program session({full_binary}, dir.path(), true);
  ASSERT_TRUE(session.wait_for(loaded()));
  // symlink fails on a name that exists, so the old link goes first. Neither target's content is
  // touched; the only change is which file the name leads to.
  ASSERT_EQ(unlink(dir.file("datain.txt").c_str()), 0);
  ASSERT_EQ(symlink("victim", dir.file("datain.txt").c_str()), 0);
  const program_result r = session.finish("a\nB 2 70\nESC\ne\n");
  EXPECT_EQ(masked(r.err), save_failed + changed + saved_instead + "datain.txt.unsaved-XXXXXX\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file(dir.file("victim")), "keep me\n");
  EXPECT_EQ(read_file(dir.file("class.txt")), "A 1 90\n");
  EXPECT_EQ(read_file(recovery_file(dir.path())), "A 1 90\nB 2 70\n");
}

const std::string not_regular = gbk("无法读取数据文件datain.txt: 不是普通文件\n");

TEST(OneWriter, AFifoIsNotLoaded) {
  for (const char* binary : {full_binary, basic_binary}) {
    // A FIFO with no writer: without a check the open would wait for ever.
    scratch_dir dir;
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink("pipe", dir.file("datain.txt").c_str()), 0);
    // run_program has no time limit, so a binary that waited on the FIFO would stall the test here
    // rather than fail it.
    const program_result r = run_program(binary, dir.path(), "e\n");
    EXPECT_EQ(r.out, "") << binary;
    EXPECT_EQ(r.err, not_regular) << binary;
    EXPECT_EQ(r.status, 1) << binary;
    EXPECT_EQ(listing(dir.path()), "datain.txt\npipe\n") << binary;
  }
}

TEST(OneWriter, ADeviceNodeIsNotLoadedAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: making a device node";
  for (const char* binary : {full_binary, basic_binary}) {
    // A node of the null device of the test's own, through a link.
    scratch_dir dir;
    // Unlike the FIFO, this node does not block: reading it gives end of file at once, so without
    // a refusal it would pass for an empty data file.
    ASSERT_EQ(mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(symlink("null", dir.file("datain.txt").c_str()), 0);
    const program_result r = run_program(binary, dir.path(), "e\n");
    EXPECT_EQ(r.out, "") << binary;
    EXPECT_EQ(r.err, not_regular) << binary;
    EXPECT_EQ(r.status, 1) << binary;
    struct stat st;
    // lstat looks at the node itself, to show that no save has put a regular file in its place.
    ASSERT_EQ(lstat(dir.file("null").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << binary;
    EXPECT_EQ(listing(dir.path()), "datain.txt\nnull\n") << binary;
  }
}

// A script that runs `binary` as the unprivileged user nobody when the test
// is root, or as the test's own user otherwise.
std::string as_unprivileged(const scratch_dir& tools, const char* binary) {
  const std::string script = tools.file("unprivileged");
  // exec replaces the shell, so the exit status the test sees is the program's own. --clear-groups
  // drops root's supplementary groups, which could otherwise still grant access.
  const std::string run =
      geteuid() == 0 ? "exec setpriv --reuid=65534 --regid=65534 --clear-groups '" : "exec '";
  write_file(script, "#!/bin/sh\n" + run + binary + "'\n");
  chmod(script.c_str(), 0755);
  return script;
}

// The records go to the folder that TMPDIR names, here the test's own
// (named without a final slash).
TEST(OneWriter, AReadOnlyFolderIsToldAtTheStartAndTheRecordsGoToTheTemporaryFolder) {
  // The listener in run_program.cc sets TMPDIR before each test starts, so getenv does not return
  // null here.
  const std::string temporary = std::getenv("TMPDIR");
  ASSERT_FALSE(temporary.ends_with("/"));
  scratch_dir tools;
  // mkdtemp makes folders with mode 0700; the other user must be able to enter this one to run the
  // script.
  chmod(tools.path().c_str(), 0755);
  scratch_dir dir;
  write_file(dir.file("datain.txt"), "A 1 90\n");
  chmod(dir.file("datain.txt").c_str(), 0644);
  // This comes after the data file is written, since a test not run as root could no longer create
  // it. Mode 0555 still lets the program enter the folder and read, but not add a file. Root would
  // not be held back by these bits, hence the unprivileged script.
  chmod(dir.path().c_str(), 0555);
  const program_result r =
      run_program(as_unprivileged(tools, full_binary).c_str(), dir.path(), "a\nB 2 70\nESC\ne\n");
  EXPECT_EQ(r.out, loaded() + add_prompt() + menu_lines());
  // The same reason appears twice: in the warning at the start and again when the save fails.
  EXPECT_EQ(masked(r.err), gbk("注意：无法在datain.txt所在的文件夹中保存，退出时将另存: ") +
                               gbk("没有权限\n") + save_failed + gbk("没有权限\n") + saved_instead +
                               temporary + "/datain.txt.unsaved-XXXXXX\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file(dir.file("datain.txt")), "A 1 90\n");
  const std::string recovery = recovery_file(temporary);
  EXPECT_EQ(read_file(recovery), "A 1 90\nB 2 70\n");
  // The masked comparison hides the random part of the name, so this one checks that the path told
  // to the user is the file really found. The last recovery.size() + 1 bytes are that path and its
  // line break.
  EXPECT_EQ(r.err.substr(r.err.size() - recovery.size() - 1), recovery + "\n");
  struct stat st;
  ASSERT_EQ(stat(recovery.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, geteuid() == 0 ? 65534u : geteuid());
}

TEST(OneWriter, RootSavingAnotherUsersFileKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: only root can give a file away";
  scratch_dir dir;
  write_file(dir.file("datain.txt"), "A 1 90\n");
  ASSERT_EQ(chown(dir.file("datain.txt").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(dir.file("datain.txt").c_str(), 0600), 0);
  // The run is root's, so a file newly created by the save would belong to root; owner, group and
  // mode must all come out as set above.
  const program_result r = run_program(full_binary, dir.path(), "a\nB 2 70\nESC\ne\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("datain.txt")), "A 1 90\nB 2 70\n");
  struct stat st;
  ASSERT_EQ(stat(dir.file("datain.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(OneWriter, OnlyTheLeftoversOfAKilledSaveAreRemoved) {
  scratch_dir dir;
  std::filesystem::create_directory(dir.file("store"));
  write_file(dir.file("store/class.txt"), "A 1 90\n");
  ASSERT_EQ(symlink("store/class.txt", dir.file("datain.txt").c_str()), 0);
  // Beside the real file: one leftover, and names that only look alike.
  for (const char* name : {"class.txt.saving-Ab12Cd", "class.txt.saving-Ab12C",
                           "class.txt.saving-Ab12Cde", "class.txt.saving-Ab_2Cd", "class.txt.bak",
                           "class.txt.backup", "class.txt.unsaved-Qw12Er", "other.saving-Ab12Cd"})
    write_file(dir.file("store/") + name, "x\n");
  // "Folder" has six letters, so this name fits the pattern of a leftover exactly; only its being
  // a folder keeps it.
  std::filesystem::create_directory(dir.file("store/class.txt.saving-Folder"));
  // Beside the link: not where the save writes, so not the save's.
  write_file(dir.file("datain.txt.saving-Ab12Cd"), "x\n");
  const program_result r = run_program(basic_binary, dir.path(), "e\n");
  EXPECT_EQ(r.out, loaded() + saved());
  EXPECT_EQ(r.err, gbk("已删除上次中断的保存留下的临时文件: ") + "store/class.txt.saving-Ab12Cd\n");
  EXPECT_EQ(r.status, 0);
  // Only a regular file with exactly six letters or digits after "class.txt.saving-" is removed.
  // Ab12C has five, Ab12Cde has seven, and Ab_2Cd has an underscore, so all three stay.
  EXPECT_EQ(listing(dir.file("store")),
            "class.txt\nclass.txt.backup\nclass.txt.bak\nclass.txt.saving-Ab12C\n"
            "class.txt.saving-Ab12Cde\nclass.txt.saving-Ab_2Cd\nclass.txt.saving-Folder\n"
            "class.txt.unsaved-Qw12Er\nother.saving-Ab12Cd\n");
  EXPECT_EQ(listing(dir.path()), "datain.txt\ndatain.txt.saving-Ab12Cd\nstore\n");
}

}  // namespace
}  // namespace quillmark::testing
