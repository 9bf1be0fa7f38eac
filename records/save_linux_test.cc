// The save on real files in a scratch folder, in what only Linux has: the
// permission bits, links, and reads that the system itself refuses.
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

#include "platform/data_folder.h"
#include "tests/run_program.h"
#include "tests/scratch_folder.h"

namespace quillmark {
namespace {

using testing::show;

using testing::masked;
using testing::read_file;
using testing::recovery_file;
using testing::scratch_dir;
using testing::write_file;

// A book of the given lines, all current.
struct table {
  class_book book;
  explicit table(std::initializer_list<const char*> lines) {
    for (const char* line : lines) book.append_line(line);
  }
};

// The load, as far as the save sees it: the folder found, the file opened
// and read, and the bytes from `tail` on (when given) left for the save.
struct loaded_file {
  platform::data_folder folder;
  data_file file;
  explicit loaded_file(const std::string& path, std::int64_t tail = -1) {
    EXPECT_EQ(platform::find_data_folder(path.c_str(), folder), 0) << path;
    const file_result opened = open_data_file(platform::system_files(), path.c_str(), file);
    EXPECT_TRUE(opened.is_ok() || opened.status == file_status::not_found) << path;
    note_tail(file, tail, -1, tail >= 0);
  }
  ~loaded_file() {
    close_data_file(file);
    if (folder.handle >= 0) close(static_cast<int>(folder.handle));
  }
  loaded_file(const loaded_file&) = delete;
  loaded_file& operator=(const loaded_file&) = delete;

  save_result save(const char* path, const class_book& book, bool keep_backup) {
    save_result r;
    save_data_file(platform::system_files(), path, folder, book, file, keep_backup, r);
    return r;
  }
};

// The names in `dir`, sorted, one a line, random letters masked.
std::string listing(const std::string& dir) { return masked(testing::listing(dir)); }

TEST(Save, TheCopyOfTheOldFileKeepsItsPermissions) {
  scratch_dir dir;
  const std::string path = dir.file("datain.txt");
  write_file(path, "A 1 90 extra\n");
  chmod(path.c_str(), 0640);
  table t{"A 1 90"};
  loaded_file l(path);
  const save_result r = l.save(path.c_str(), t.book, true);
  EXPECT_EQ(show(r.outcome), "ok");
  struct stat st;
  ASSERT_EQ(stat((path + ".bak").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(Save, PutsTheCopyBesideALinksTargetUnderTheTargetsName) {
  scratch_dir dir;
  std::filesystem::create_directory(dir.file("store"));
  write_file(dir.file("store/class.txt"), "A 1 90\n");
  ASSERT_EQ(symlink("store/class.txt", dir.file("datain.txt").c_str()), 0);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  table t{"B 2 70"};
  {
    loaded_file l("datain.txt");
    const save_result r = l.save("datain.txt", t.book, true);
    EXPECT_EQ(show(r.outcome), "ok");
    EXPECT_STREQ(r.backup, "store/class.txt.bak");
  }
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_EQ(read_file(dir.file("store/class.txt")), "B 2 70\n");
  EXPECT_EQ(read_file(dir.file("store/class.txt.bak")), "A 1 90\n");
  EXPECT_EQ(listing(dir.path()), "datain.txt\nstore\n");
}

TEST(Save, RefusesAFileWhoseAttributesChangedSinceTheLoad) {
  const struct {
    const char* what;
    bool existed;
    std::function<void(const std::string&)> change;
  } cases[] = {
      {"attributes changed", true, [](const std::string& p) { chmod(p.c_str(), 0600); }},
  };
  for (const auto& c : cases) {
    scratch_dir dir;
    const std::string path = dir.file("datain.txt");
    if (c.existed) write_file(path, "A 1 90\n");
    table t{"B 2 70"};
    loaded_file l(path);
    c.change(path);
    const std::string after = read_file(path);
    const save_result r = l.save(path.c_str(), t.book, false);
    EXPECT_EQ(show(r.outcome), "changed") << c.what;
    EXPECT_EQ(read_file(path), after) << c.what;
    EXPECT_EQ(read_file(recovery_file(dir.path())), "B 2 70\n") << c.what;
  }
}

// The bytes beyond the 100 records are read back from the loaded file at the
// save. When that read fails, a save without them would lose them: the save
// fails instead, the old file stays, and no file holds the records without
// the rest unless the rest is no longer the loaded one's (tail_intact false).
TEST(Save, FailsAndKeepsTheOldFileWhenTheRestCannotBeRead) {
  const struct {
    const char* what;
    int flags;  // how the rest's file is opened instead; 0: as loaded
    file_result outcome;
    bool replaced;
    bool tail_intact;
    const char* listing;
  } cases[] = {
      {"readable", 0, {}, true, false, "datain.txt\n"},
      {"write-only", O_WRONLY, failure(EBADF), false, true, "datain.txt\n"},
      {"a folder", O_RDONLY | O_DIRECTORY, failure(EISDIR), false, false,
       "datain.txt\ndatain.txt.unsaved-XXXXXX\n"},
  };
  std::string records, changed;
  for (int i = 0; i < 100; ++i) {
    const std::string number = std::to_string(1000 + i);
    records += "S" + std::to_string(i) + " " + number + " 70\n";
    changed += "S" + std::to_string(i) + " " + number + (i == 0 ? " 99\n" : " 70\n");
  }
  const std::string rest = "S100 1100 70\n" + std::string(200'000, 'r') + "\nend";
  for (const auto& c : cases) {
    scratch_dir dir;
    const std::string path = dir.file("datain.txt");
    write_file(path, records + rest);
    class_book book;
    for (std::size_t at = 0; at < records.size();) {
      const std::size_t end = records.find('\n', at) + 1;
      book.append_line(records.substr(at, end - at).c_str());
      at = end;
    }
    book.change_score_numbered(1000, 99);
    loaded_file l(path, static_cast<std::int64_t>(records.size()));
    if (c.flags != 0) {
      platform::close_file(l.file.handle);
      const std::string target = c.flags & O_DIRECTORY ? dir.path() : path;
      l.file.handle.handle = open(target.c_str(), c.flags | O_CLOEXEC);
      ASSERT_GE(l.file.handle.handle, 0) << c.what;
    }
    const save_result r = l.save(path.c_str(), book, false);
    EXPECT_EQ(show(r.outcome), show(c.outcome)) << c.what;
    EXPECT_TRUE(read_file(path) == (c.replaced ? changed + rest : records + rest)) << c.what;
    EXPECT_EQ(r.tail_intact, c.tail_intact) << c.what;
    EXPECT_EQ(listing(dir.path()), c.listing) << c.what;
    const std::string recovery = recovery_file(dir.path());
    EXPECT_EQ(std::string(r.recovery), recovery) << c.what;
    if (!recovery.empty()) {
      EXPECT_EQ(read_file(recovery), changed) << c.what;
    }
  }
}

}  // namespace
}  // namespace quillmark
