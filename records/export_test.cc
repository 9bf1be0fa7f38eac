// The export's file on real folders, with the file system's steps made to
// fail or be held up: the target is replaced whole or left as it was, and
// no file of the export's own is left behind.
#include "records/export.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/file_system.h"
#include "tests/run_program.h"

namespace quillmark {
namespace {

using testing::listing;
using testing::read_file;
using testing::scratch_dir;
using testing::write_file;

// What the wrapped steps do instead of the real ones, and how often they
// were asked.
struct faults {
  int write_error = 0;   // every write fails so
  int rename_error = 0;  // the first `renames_failing` renames fail so
  int renames_failing = 0;
  bool held = false;  // what held_by_another_program says
  int renames = 0;
  int pauses = 0;
};
// The steps in wrapped() read and count through this one global, so a test assigns the whole
// struct just before its export: that sets the faults and puts both counters back to zero.
faults now;

// Starts from the real table and replaces only some steps, so whatever is not replaced still acts
// on the scratch folder and the tests can check what is really on disk.
platform::file_system wrapped() {
  platform::file_system fs = platform::system_files();
  fs.write = [](platform::file f, const char* data, std::size_t size) {
    return now.write_error != 0 ? now.write_error : platform::system_files().write(f, data, size);
  };
  fs.rename = [](const platform::data_folder& folder, const char* from, const char* to) {
    // The count before this call decides, and the call is counted either way: with renames_failing
    // = 2, the calls that see 0 and 1 fail, and the third sees 2 and does the real rename.
    if (now.renames++ < now.renames_failing) return now.rename_error;
    return platform::system_files().rename(folder, from, to);
  };
  fs.held_by_another_program = [](const platform::data_folder&) { return now.held; };
  // EBUSY alone is retried; any other error, such as EACCES, must end the export at the first try.
  fs.worth_retrying = [](const char*, int error) { return error == EBUSY; };
  // Counts the wait without sleeping, which keeps the retry tests fast.
  fs.pause = [](int) { ++now.pauses; };
  fs.retries = 3;
  return fs;
}

// The same single record on disk and in the book, with the folder handle and the data file held
// open until destruction. Declare it after its scratch_dir, so that it is destroyed first and
// closes both before the directory object goes.
struct loaded_class {
  platform::data_folder folder;
  data_file file;
  class_book book;
  explicit loaded_class(const scratch_dir& dir) {
    write_file(dir.file("datain.txt"), "A 1 2\n");
    book.append_line("A 1 2");
    const std::string path = dir.file("datain.txt");
    EXPECT_EQ(platform::find_data_folder(path.c_str(), folder), 0);
    EXPECT_TRUE(open_data_file(platform::system_files(), path.c_str(), file).is_ok());
  }
  ~loaded_class() {
    close_data_file(file);
    close(static_cast<int>(folder.handle));
  }
  // A copy would close the same folder handle a second time.
  loaded_class(const loaded_class&) = delete;
  loaded_class& operator=(const loaded_class&) = delete;
};

const std::string table =
    "\xd0\xd5\xc3\xfb,\xd1\xa7\xba\xc5,\xb3\xc9\xbc\xa8,\xc5\xc5\xc3\xfb\r\nA,1,2,1\r\n";

TEST(ExportFile, ATargetHeldOpenIsToldAfterTheSavesRetriesAndLeftAsItWas) {
  scratch_dir dir;
  loaded_class c(dir);
  write_file(dir.file("out.csv"), "old\n");
  // 100 failures are more than the four tries allowed, so no rename ever gets through.
  now = {.rename_error = EBUSY, .renames_failing = 100, .held = true};
  const export_result r =
      export_csv(wrapped(), dir.file("out.csv").c_str(), c.book, c.folder, c.file);
  EXPECT_EQ(r.status, export_status::held);
  EXPECT_EQ(now.renames, 4);  // the first try and three more
  EXPECT_EQ(now.pauses, 3);
  EXPECT_EQ(read_file(dir.file("out.csv")), "old\n");
  EXPECT_EQ(listing(dir.path()), "datain.txt\nout.csv\n");
}

TEST(ExportFile, ARenameHeldUpForAMomentGoesThroughOnARetry) {
  scratch_dir dir;
  loaded_class c(dir);
  write_file(dir.file("out.csv"), "old\n");
  now = {.rename_error = EBUSY, .renames_failing = 2};
  const export_result r =
      export_csv(wrapped(), dir.file("out.csv").c_str(), c.book, c.folder, c.file);
  EXPECT_EQ(r.status, export_status::ok);
  EXPECT_EQ(now.renames, 3);
  EXPECT_EQ(read_file(dir.file("out.csv")), table);
  EXPECT_EQ(listing(dir.path()), "datain.txt\nout.csv\n");
}

TEST(ExportFile, AFailedStepLeavesTheTargetAndNoTemporaryFile) {
  const struct {
    const char* what;
    faults fault;
    int error;
  } cases[] = {
      {"a full disk", {.write_error = ENOSPC}, ENOSPC},
      {"a rename refused", {.rename_error = EACCES, .renames_failing = 1}, EACCES},
  };
  for (const auto& k : cases) {
    scratch_dir dir;
    loaded_class c(dir);
    write_file(dir.file("out.csv"), "old\n");
    now = k.fault;
    const export_result r =
        export_csv(wrapped(), dir.file("out.csv").c_str(), c.book, c.folder, c.file);
    EXPECT_EQ(r.status, export_status::failed) << k.what;
    EXPECT_EQ(r.error, k.error) << k.what;
    EXPECT_EQ(now.pauses, 0) << k.what;
    EXPECT_EQ(read_file(dir.file("out.csv")), "old\n") << k.what;
    // A temporary file left behind would show up here as a third name.
    EXPECT_EQ(listing(dir.path()), "datain.txt\nout.csv\n") << k.what;
  }
}

}  // namespace
}  // namespace quillmark
