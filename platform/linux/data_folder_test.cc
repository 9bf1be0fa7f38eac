// The folder of the data file on POSIX: found through links, locked once,
// cleared of a killed run's leftovers.
#include "platform/data_folder.h"
#include "platform/file_system.h"
#include "records/save.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/run_program.h"

namespace quillmark::platform {
namespace {

// Closes the folder early, as the end of the process would.
void close_folder(data_folder& folder) {
  if (folder.handle >= 0) close(static_cast<int>(folder.handle));
  // With -1 here a second call closes nothing, and lock_data_folder answers not_taken instead of
  // using a closed descriptor's number.
  folder.handle = -1;
}

using quillmark::testing::scratch_dir;
using quillmark::testing::write_file;

// Each link's text counts from the folder that holds the link: datain.txt leads to a/hop, so
// `shown` becomes "a/", and b/class.txt read from there extends it to "a/b/".
TEST(DataFolder, IsTheFolderOfTheLinksLastTarget) {
  scratch_dir dir;
  std::filesystem::create_directories(dir.file("a/b"));
  write_file(dir.file("a/b/class.txt"), "A 1 90\n");
  ASSERT_EQ(symlink("b/class.txt", dir.file("a/hop").c_str()), 0);
  ASSERT_EQ(symlink("a/hop", dir.file("datain.txt").c_str()), 0);
  // Here the folder of the target is missing, so opening it fails with ENOENT; for missing.txt
  // only the file is missing, which the walk accepts as a success.
  ASSERT_EQ(symlink("gone/x.txt", dir.file("dangling").c_str()), 0);
  // A link to itself never leaves its folder, so the walk uses up its 40 hops and returns ELOOP.
  ASSERT_EQ(symlink("loop", dir.file("loop").c_str()), 0);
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
    EXPECT_EQ(folder.handle >= 0, c.error == 0) << c.path;
    EXPECT_EQ(folder.open_error, c.error) << c.path;
    // A failed walk can leave its last step in the record: for "dangling" the name is already
    // "x.txt" and `shown` "gone/" when the open fails. So both are compared only on success.
    if (c.error == 0) {
      EXPECT_STREQ(folder.name, c.name) << c.path;
      EXPECT_STREQ(folder.shown, c.shown) << c.path;
    }
    close_folder(folder);
  }
  // The working folder belongs to the whole process, and a later test would inherit it.
  ASSERT_EQ(chdir("/"), 0);
}

// The look before the rename: the same path, followed again, must land on
// the held folder and on the same name in it.
TEST(DataFolder, StillLeadsToOnlyTheHeldFolderAndName) {
  scratch_dir dir;
  std::filesystem::create_directories(dir.file("a/b"));
  ASSERT_EQ(symlink("a/b/class.txt", dir.file("datain.txt").c_str()), 0);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  // Held open through all the cases: the folder moved to a/old keeps its inode in use, so the new
  // a/b cannot get the same device and index.
  data_folder held;
  ASSERT_EQ(find_data_folder("datain.txt", held), 0);
  const struct {
    const char* what;
    const char* target;  // where the link points now
    bool same;
  } cases[] = {
      {"unchanged", "a/b/class.txt", true},
      {"another folder", "a/class.txt", false},
      {"another name", "a/b/other.txt", false},
      {"the same again", "./a/b/class.txt", true},
      {"a folder put in the held one's place", "a/b/class.txt", false},
  };
  for (const auto& c : cases) {
    // This case must stay last, since it replaces a/b for good and "a/b/class.txt" no longer leads
    // to the held folder.
    if (std::string(c.what).starts_with("a folder put")) {
      std::filesystem::rename("a/b", "a/old");
      std::filesystem::create_directory("a/b");
    }
    std::filesystem::remove("datain.txt");
    ASSERT_EQ(symlink(c.target, "datain.txt"), 0) << c.what;
    // Starts as the wrong answer, so a call that leaves it unset fails the check.
    bool same = !c.same;
    EXPECT_EQ(still_leads_to("datain.txt", held, same), 0) << c.what;
    EXPECT_EQ(same, c.same) << c.what;
  }
  close_folder(held);
  ASSERT_EQ(chdir("/"), 0);
}

TEST(DataFolder, LockIsTakenOnceAndFreedWithItsDescriptor) {
  scratch_dir dir;
  const std::string path = dir.file("datain.txt");
  // Two records mean two separate opens of one folder. A flock belongs to the open, so they
  // conflict even within one process.
  data_folder first, second;
  ASSERT_EQ(find_data_folder(path.c_str(), first), 0);
  ASSERT_EQ(find_data_folder(path.c_str(), second), 0);
  EXPECT_EQ(lock_data_folder(first), lock_outcome::taken);
  EXPECT_EQ(lock_data_folder(second), lock_outcome::busy);
  close_folder(first);
  EXPECT_EQ(lock_data_folder(second), lock_outcome::taken);
  close_folder(second);
  EXPECT_EQ(lock_data_folder(second), lock_outcome::not_taken);
}

// A folder whose listing takes the kernel several reads: leftovers among
// hundreds of the teacher's files are all found, and only they go.
TEST(DataFolder, LeftoversAreFoundInALargeFolder) {
  scratch_dir dir;
  write_file(dir.file("datain.txt"), "A 1 90\n");
  std::string kept = "datain.txt\n";
  std::vector<std::string> files;
  // Each name has 24 characters and takes a 48-byte directory entry, so 600 of them fill about
  // 28800 bytes, against the 8192-byte buffer in list_folder.
  for (int i = 0; i < 600; ++i)
    files.push_back("term-" + std::to_string(1000 + i) + "-marks-copy.txt");
  for (const std::string& name : files) write_file(dir.file(name), "x\n");
  for (std::string& name : files) name += '\n';
  // The names are equally long and all sort after "datain.txt", so `kept` is in byte order
  // throughout.
  std::sort(files.begin(), files.end());
  for (const std::string& name : files) kept += name;
  const char* leftovers[] = {"datain.txt.saving-Ab12Cd", "datain.txt.saving-zz99ZZ",
                             "datain.txt.saving-000000"};
  for (const char* name : leftovers) write_file(dir.file(name), "x\n");
  data_folder folder;
  ASSERT_EQ(find_data_folder(dir.file("datain.txt").c_str(), folder), 0);
  std::vector<std::string> removed;
  quillmark::remove_leftovers(
      system_files(), folder,
      [](void* context, const char* name) {
        static_cast<std::vector<std::string>*>(context)->push_back(name);
      },
      &removed);
  close_folder(folder);
  // A folder lists its entries in no promised order, so the names are sorted before the
  // comparison; in byte order digits come first, then capitals, then small letters.
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed,
            (std::vector<std::string>{"datain.txt.saving-000000", "datain.txt.saving-Ab12Cd",
                                      "datain.txt.saving-zz99ZZ"}));
  EXPECT_EQ(quillmark::testing::listing(dir.path()), kept);
}

}  // namespace
}  // namespace quillmark::platform
