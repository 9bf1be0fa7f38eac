// The folder of the data file: found through links, locked once.
#include "records/data_folder.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/run_program.h"

namespace quillmark {
namespace {

using testing::scratch_dir;
using testing::write_file;

// Each link is read relative to the folder it lies in: datain.txt leads to a/hop, whose target
// b/class.txt counts from a/, which gives the folder a/b/ and the name class.txt.
TEST(DataFolder, IsTheFolderOfTheLinksLastTarget) {
  scratch_dir dir;
  std::filesystem::create_directories(dir.file("a/b"));
  write_file(dir.file("a/b/class.txt"), "A 1 90\n");
  ASSERT_EQ(symlink("b/class.txt", dir.file("a/hop").c_str()), 0);
  ASSERT_EQ(symlink("a/hop", dir.file("datain.txt").c_str()), 0);
  // The folder gone does not exist, so there is nothing to open and ENOENT results; missing.txt
  // lacks only the file and succeeds.
  ASSERT_EQ(symlink("gone/x.txt", dir.file("dangling").c_str()), 0);
  ASSERT_EQ(symlink("loop", dir.file("loop").c_str()), 0);
  // The cases use relative paths, and the shown folder is relative to the working folder.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  const struct {
    const char* path;
    int error;
    const char* name;
    const char* shown;
  } cases[] = {
      {"datain.txt", 0, "class.txt", "a/b/"},
      {"missing.txt", 0, "missing.txt", ""},
      {"dangling", ENOENT, "", ""},
      {"loop", ELOOP, "", ""},
  };
  for (const auto& c : cases) {
    data_folder folder;
    EXPECT_EQ(find_data_folder(c.path, folder), c.error) << c.path;
    EXPECT_EQ(folder.fd >= 0, c.error == 0) << c.path;
    if (c.error == 0) {
      EXPECT_STREQ(folder.name, c.name) << c.path;
      EXPECT_STREQ(folder.shown, c.shown) << c.path;
    }
    close_data_folder(folder);
  }
  ASSERT_EQ(chdir("/"), 0);
}

// Two separate opens of one folder stand in for two runs, so the second is refused although both
// belong to this process.
TEST(DataFolder, LockIsTakenOnceAndFreedWithItsDescriptor) {
  scratch_dir dir;
  const std::string path = dir.file("datain.txt");
  data_folder first, second;
  ASSERT_EQ(find_data_folder(path.c_str(), first), 0);
  ASSERT_EQ(find_data_folder(path.c_str(), second), 0);
  EXPECT_EQ(lock_data_folder(first), lock_result::taken);
  EXPECT_EQ(lock_data_folder(second), lock_result::busy);
  close_data_folder(first);
  EXPECT_EQ(lock_data_folder(second), lock_result::taken);
  close_data_folder(second);
  // A closed folder has no descriptor to lock, which is reported as not_taken and not as busy.
  EXPECT_EQ(lock_data_folder(second), lock_result::not_taken);
}

}  // namespace
}  // namespace quillmark
