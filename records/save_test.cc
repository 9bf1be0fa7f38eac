// The save on real files in a scratch folder: what it replaces, what it
// refuses, the copy of the old file, and where the records go on failure.
#include "records/save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/run_program.h"

namespace quillmark {
namespace {

using testing::masked;
using testing::read_file;
using testing::recovery_file;
using testing::scratch_dir;
using testing::write_file;

// A table of the given records, all current.
struct table {
  student_table a{};
  int count = 0;
  void add(const char* name, int number, int score) {
    student& s = a[count++];
    std::strcpy(s.name, name);
    s.number = number;
    s.score = score;
    s.active = 1;
  }
};

// The load, as far as the save sees it: the folder found, the file opened
// and read to its end.
struct loaded_file {
  data_folder folder;
  data_file file;
  explicit loaded_file(const std::string& path) {
    EXPECT_EQ(find_data_folder(path.c_str(), folder), 0) << path;
    EXPECT_EQ(open_data_file(path.c_str(), file), 0) << path;
    if (file.stream != nullptr)
      while (std::fgetc(file.stream) != EOF) {
      }
    EXPECT_EQ(note_tail(file), 0);
  }
  ~loaded_file() {
    close_data_file(file);
    close_data_folder(folder);
  }
};

// The names in `dir`, sorted, one a line, random letters masked.
std::string listing(const std::string& dir) { return masked(testing::listing(dir)); }

TEST(Save, KeepsACopyOfTheOldFileWhenAsked) {
  const struct {
    const char* what;
    const char* older_copy;  // a .bak already there, or null
  } cases[] = {{"first copy", nullptr}, {"older copy replaced", "older\n"}};
  for (const auto& c : cases) {
    scratch_dir dir;
    const std::string path = dir.file("datain.txt");
    write_file(path, "A 1 90 extra\n");
    chmod(path.c_str(), 0640);
    if (c.older_copy != nullptr) write_file(path + ".bak", c.older_copy);
    table t;
    t.add("A", 1, 90);
    loaded_file l(path);
    const save_result r = save_data_file(path.c_str(), l.folder, t.a, t.count, l.file, true);
    EXPECT_EQ(r.error, 0) << c.what;
    EXPECT_EQ(r.backup, path + ".bak") << c.what;
    EXPECT_STREQ(r.recovery, "") << c.what;
    EXPECT_EQ(read_file(path), "A 1 90\n") << c.what;
    EXPECT_EQ(read_file(path + ".bak"), "A 1 90 extra\n") << c.what;
    struct stat st;
    ASSERT_EQ(stat((path + ".bak").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << c.what;
    EXPECT_EQ(listing(dir.path()), "datain.txt\ndatain.txt.bak\n") << c.what;
  }
}

TEST(Save, PutsTheCopyBesideALinksTargetUnderTheTargetsName) {
  scratch_dir dir;
  std::filesystem::create_directory(dir.file("store"));
  write_file(dir.file("store/class.txt"), "A 1 90\n");
  ASSERT_EQ(symlink("store/class.txt", dir.file("datain.txt").c_str()), 0);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  table t;
  t.add("B", 2, 70);
  {
    loaded_file l("datain.txt");
    const save_result r = save_data_file("datain.txt", l.folder, t.a, t.count, l.file, true);
    EXPECT_EQ(r.error, 0);
    EXPECT_STREQ(r.backup, "store/class.txt.bak");
  }
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_EQ(read_file(dir.file("store/class.txt")), "B 2 70\n");
  EXPECT_EQ(read_file(dir.file("store/class.txt.bak")), "A 1 90\n");
  EXPECT_EQ(listing(dir.path()), "datain.txt\nstore\n");
}

TEST(Save, WithoutAnOldFileOrWithoutBeingAskedMakesNoCopy) {
  for (const bool old_file : {false, true}) {
    scratch_dir dir;
    const std::string path = dir.file("datain.txt");
    if (old_file) write_file(path, "A 1 90\n");
    table t;
    t.add("B", 2, 70);
    loaded_file l(path);
    const save_result r = save_data_file(path.c_str(), l.folder, t.a, t.count, l.file, !old_file);
    EXPECT_EQ(r.error, 0) << old_file;
    EXPECT_STREQ(r.backup, "") << old_file;
    EXPECT_EQ(read_file(path), "B 2 70\n") << old_file;
    EXPECT_EQ(listing(dir.path()), "datain.txt\n") << old_file;
  }
}

TEST(Save, FailsWholeWhenTheCopyCannotBeMade) {
  scratch_dir dir;
  const std::string path = dir.file("datain.txt");
  write_file(path, "A 1 90\n");
  // A folder in the copy's place: the rename onto it fails.
  std::filesystem::create_directories(path + ".bak/inside");
  table t;
  t.add("B", 2, 70);
  loaded_file l(path);
  const save_result r = save_data_file(path.c_str(), l.folder, t.a, t.count, l.file, true);
  EXPECT_EQ(r.error, EISDIR);
  EXPECT_STREQ(r.backup, "");
  EXPECT_EQ(read_file(path), "A 1 90\n");
  EXPECT_EQ(read_file(recovery_file(dir.path())), "B 2 70\n");
  EXPECT_EQ(listing(dir.path()), "datain.txt\ndatain.txt.bak\ndatain.txt.unsaved-XXXXXX\n");
}

TEST(Save, RefusesAFileThatChangedSinceTheLoad) {
  const struct {
    const char* what;
    bool existed;
    std::function<void(const std::string&)> change;
  } cases[] = {
      {"appended to", true,
       [](const std::string& p) {
         std::FILE* f = std::fopen(p.c_str(), "a");
         std::fputs("Z 9 99\n", f);
         std::fclose(f);
       }},
      {"same size, other time", true,
       [](const std::string& p) {
         const timespec times[2] = {{0, UTIME_OMIT}, {1, 5}};
         utimensat(AT_FDCWD, p.c_str(), times, 0);
       }},
      {"attributes changed", true, [](const std::string& p) { chmod(p.c_str(), 0600); }},
      {"renamed over", true,
       [](const std::string& p) {
         write_file(p + ".new", "A 1 90\n");
         std::rename((p + ".new").c_str(), p.c_str());
       }},
      {"removed", true, [](const std::string& p) { unlink(p.c_str()); }},
      {"created where there was none", false,
       [](const std::string& p) { write_file(p, "A 1 90\n"); }},
  };
  for (const auto& c : cases) {
    scratch_dir dir;
    const std::string path = dir.file("datain.txt");
    if (c.existed) write_file(path, "A 1 90\n");
    table t;
    t.add("B", 2, 70);
    loaded_file l(path);
    c.change(path);
    const std::string after = read_file(path);
    const save_result r = save_data_file(path.c_str(), l.folder, t.a, t.count, l.file, false);
    EXPECT_EQ(r.error, file_changed) << c.what;
    EXPECT_EQ(read_file(path), after) << c.what;
    EXPECT_EQ(read_file(recovery_file(dir.path())), "B 2 70\n") << c.what;
  }
}

}  // namespace
}  // namespace quillmark
