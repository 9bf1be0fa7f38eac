// The save on real files in a scratch working folder, on every system, and
// through a table of file operations that fails, delays or records any call:
// what it replaces, what it refuses, the copy of the old file, the order of
// its calls, the retries, and where the records go on failure.
#include "records/save.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/faulty_files.h"
#include "tests/scratch_folder.h"

namespace quillmark {
namespace {

using testing::show;

using testing::bytes_of;
using testing::faulty_files;
using testing::file_op;
using testing::put_bytes;
using testing::scratch_working_folder;

const bool on_windows = std::string_view(QUILLMARK_PLATFORM) == "windows";
// The line end of a file of records on this system, told independently of
// the program's own.
const std::string line_end = on_windows ? "\r\n" : "\n";

// A book of the given lines, all current.
struct table {
  class_book book;
  explicit table(std::initializer_list<const char*> lines) {
    for (const char* line : lines) book.append_line(line);
  }
};

// `lines`, one a line, with the line ends a file of records has here.
std::string in_a_file(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) out += line + line_end;
  return out;
}

// The load, as far as the save sees it, in the working folder: the folder
// found, datain.txt opened and read, and the bytes from `tail` on (when
// given) left for the save, all through `fs`.
struct loaded_file {
  const platform::file_system& fs;
  platform::data_folder folder;
  data_file file;
  explicit loaded_file(const platform::file_system& files = platform::system_files(),
                       std::int64_t tail = -1)
      : fs(files) {
    EXPECT_EQ(fs.find_folder(data_file_name, folder), 0);
    const file_result opened = open_data_file(fs, data_file_name, file);
    EXPECT_TRUE(opened.is_ok() || opened.status == file_status::not_found);
    note_tail(file, tail, -1, tail >= 0);
  }
  ~loaded_file() {
    close_data_file(file);
    // A folder's handle is closed as a file's is, on every system.
    platform::file held{folder.handle};
    platform::system_files().close(held);
  }
  loaded_file(const loaded_file&) = delete;
  loaded_file& operator=(const loaded_file&) = delete;

  save_result save(const class_book& book, bool keep_backup) {
    save_result r;
    save_data_file(fs, data_file_name, folder, book, file, keep_backup, r);
    return r;
  }
};

TEST(Save, KeepsACopyOfTheOldFileWhenAsked) {
  const struct {
    const char* what;
    const char* older_copy;  // a .bak already there, or null
  } cases[] = {{"first copy", nullptr}, {"older copy replaced", "older\n"}};
  for (const auto& c : cases) {
    scratch_working_folder dir;
    put_bytes("datain.txt", "A 1 90 extra\n");
    if (c.older_copy != nullptr) put_bytes("datain.txt.bak", c.older_copy);
    table t{"A 1 90"};
    loaded_file l;
    const save_result r = l.save(t.book, true);
    EXPECT_EQ(show(r.outcome), "ok") << c.what;
    EXPECT_STREQ(r.backup, "datain.txt.bak") << c.what;
    EXPECT_STREQ(r.recovery, "") << c.what;
    EXPECT_EQ(bytes_of("datain.txt"), in_a_file({"A 1 90"})) << c.what;
    EXPECT_EQ(bytes_of("datain.txt.bak"), "A 1 90 extra\n") << c.what;
    EXPECT_EQ(dir.names(), "datain.txt\ndatain.txt.bak\n") << c.what;
  }
}

TEST(Save, WithoutAnOldFileOrWithoutBeingAskedMakesNoCopy) {
  for (const bool old_file : {false, true}) {
    scratch_working_folder dir;
    if (old_file) put_bytes("datain.txt", "A 1 90\n");
    table t{"B 2 70"};
    loaded_file l;
    const save_result r = l.save(t.book, !old_file);
    EXPECT_EQ(show(r.outcome), "ok") << old_file;
    EXPECT_STREQ(r.backup, "") << old_file;
    EXPECT_EQ(bytes_of("datain.txt"), in_a_file({"B 2 70"})) << old_file;
    EXPECT_EQ(dir.names(), "datain.txt\n") << old_file;
  }
}

TEST(Save, FailsWholeWhenTheCopyCannotBeMade) {
  scratch_working_folder dir;
  put_bytes("datain.txt", "A 1 90\n");
  // A folder in the copy's place: the rename onto it fails.
  std::filesystem::create_directories("datain.txt.bak/inside");
  table t{"B 2 70"};
  loaded_file l;
  const save_result r = l.save(t.book, true);
  EXPECT_EQ(show(r.outcome), show(failure(on_windows ? EACCES : EISDIR)));
  EXPECT_STREQ(r.backup, "");
  EXPECT_EQ(bytes_of("datain.txt"), "A 1 90\n");
  EXPECT_EQ(bytes_of(dir.recovery()), in_a_file({"B 2 70"}));
  EXPECT_EQ(dir.names(), "datain.txt\ndatain.txt.bak\ndatain.txt.unsaved-XXXXXX\n");
}

TEST(Save, RefusesAFileThatChangedSinceTheLoad) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    bool existed;
    std::function<void()> change;
  } cases[] = {
      {"appended to", true,
       [] {
         std::FILE* f = std::fopen("datain.txt", "ab");
         std::fputs("Z 9 99\n", f);
         std::fclose(f);
       }},
      {"same size, other time", true,
       [] {
         fs::last_write_time("datain.txt",
                             fs::last_write_time("datain.txt") - std::chrono::hours(30));
       }},
      {"renamed over", true,
       [] {
         put_bytes("datain.txt.new", "A 1 90\n");
         fs::rename("datain.txt.new", "datain.txt");
       }},
      {"removed", true, [] { fs::remove("datain.txt"); }},
      {"created where there was none", false, [] { put_bytes("datain.txt", "A 1 90\n"); }},
  };
  for (const auto& c : cases) {
    scratch_working_folder dir;
    if (c.existed) put_bytes("datain.txt", "A 1 90\n");
    table t{"B 2 70"};
    loaded_file l;
    c.change();
    const std::string after = bytes_of("datain.txt");
    const save_result r = l.save(t.book, false);
    EXPECT_EQ(show(r.outcome), "changed") << c.what;
    EXPECT_EQ(bytes_of("datain.txt"), after) << c.what;
    EXPECT_EQ(bytes_of(dir.recovery()), in_a_file({"B 2 70"})) << c.what;
  }
}

// Another program writes the old file while the new one is being written:
// the check just before the rename sees it, and the save leaves the file as
// that program left it.
TEST(Save, RefusesAFileChangedDuringTheSave) {
  const struct {
    const char* what;
    file_op op;  // the call before which the file changes
  } cases[] = {
      {"before the new file is closed", file_op::close},
      {"before the second check", file_op::still_leads_to},
  };
  for (const auto& c : cases) {
    scratch_working_folder dir;
    put_bytes("datain.txt", "A 1 90\n");
    table t{"B 2 70"};
    faulty_files files;
    loaded_file l(files.table());
    files.forget();
    files.before(
        c.op, 1,
        [](void*) {
          std::FILE* f = std::fopen("datain.txt", "ab");
          std::fputs("Z 9 99\n", f);
          std::fclose(f);
        },
        nullptr);
    // A moment between the write and the check, as a slow disk gives.
    files.delay(file_op::still_leads_to, 1, 20);
    const save_result r = l.save(t.book, false);
    EXPECT_EQ(show(r.outcome), "changed") << c.what;
    EXPECT_EQ(bytes_of("datain.txt"), "A 1 90\nZ 9 99\n") << c.what;
    EXPECT_EQ(bytes_of(dir.recovery()), in_a_file({"B 2 70"})) << c.what;
  }
}

// The calls of one save, recorded by the table: of a save that goes through,
// and of one that fails, whose recovery file gets the records.
std::string calls_of_a_save(bool old_file, bool keep_backup,
                            const std::function<void(faulty_files&)>& fault = nullptr) {
  scratch_working_folder dir;
  if (old_file) put_bytes("datain.txt", "A 1 90 extra\n");
  table t{"B 2 70"};
  faulty_files files;
  loaded_file l(files.table());
  files.forget();
  if (fault) fault(files);
  l.save(t.book, keep_backup);
  return files.calls();
}

// The order of a save's calls, the same on every system at this level (the
// system calls under them are pinned, on Linux, by tests/fault_injection.sh):
// the old file looked at; the new file made with the old one's attributes,
// written, put on disk (fsync, FlushFileBuffers) and closed; the file checked
// again by path and by name; where asked, the copy of the old file made,
// put on disk and renamed to datain.txt.bak, and the folder put on disk
// before the next rename, since renames may reach the disk out of order; other
// programs kept from writing the old file (on Windows) and the file looked
// at once more; the new file put in the old one's place, and the folder put
// on disk.
TEST(Save, CallsInTheReferenceOrder) {
  const std::string write = "look_at_name create_new take_attributes write sync close ";
  const std::string check = "still_leads_to look_at_path look_at_name ";
  const std::string copy =
      "create_new take_attributes open_old identity_of copy_rest close sync "
      "close rename sync_folder ";
  const std::string replace = "hold_writers_off look_at_name put_in_place sync_folder ";
  EXPECT_EQ(calls_of_a_save(true, false), write + check + replace);
  EXPECT_EQ(calls_of_a_save(true, true), write + check + copy + replace);
  EXPECT_EQ(calls_of_a_save(false, true), write + check + "put_in_place sync_folder ");
}

// A replace, or the rename of the copy, that another program's open file
// holds up (a virus scanner, the indexer: EBUSY from a sharing violation) is
// tried again on Windows after a pause, a little longer each time, for about
// two seconds; on Linux a rename either happens or fails for good.
TEST(Save, RetriesAReplaceHeldUpByAnotherProgramOnWindowsOnly) {
  const std::string write = "look_at_name create_new take_attributes write sync close ";
  const std::string check = "still_leads_to look_at_path look_at_name ";
  const std::string copy =
      "create_new take_attributes open_old identity_of copy_rest close sync close ";
  const std::string recover = "temporary_folder create_new make_private write sync close ";
  // Each attempt with writers kept off and the file looked at first; after a
  // failed one, writers are kept off again at once.
  const std::string put = "hold_writers_off look_at_name put_in_place ";
  const std::string again = "hold_writers_off pause ";
  std::string retried_for_good;
  for (int i = 0; i < 12; ++i) retried_for_good += put + again;
  const struct {
    const char* what;
    bool keep_backup;
    std::function<void(faulty_files&)> fault;
    std::string windows, linux;
  } cases[] = {
      {"held twice", false,
       [](faulty_files& f) {
         f.fail(file_op::put_in_place, 1, EBUSY);
         f.fail(file_op::put_in_place, 2, EBUSY);
       },
       write + check + put + again + put + again + put + "sync_folder ",
       write + check + put + "hold_writers_off remove " + recover},
      {"the copy's rename held once", true,
       [](faulty_files& f) { f.fail(file_op::rename, 1, EBUSY); },
       write + check + copy + "rename pause rename sync_folder " + put + "sync_folder ",
       write + check + copy + "rename remove remove " + recover},
      {"held for good", false, [](faulty_files& f) { f.fail(file_op::put_in_place, 0, EBUSY); },
       write + check + retried_for_good + put + "hold_writers_off remove " + recover,
       write + check + put + "hold_writers_off remove " + recover},
      {"refused", false, [](faulty_files& f) { f.fail(file_op::put_in_place, 0, EROFS); },
       write + check + put + "hold_writers_off remove " + recover,
       write + check + put + "hold_writers_off remove " + recover},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calls_of_a_save(true, c.keep_backup, c.fault), on_windows ? c.windows : c.linux)
        << c.what;
  }
}

// The operation named `name` in a record of calls.
file_op op_named(const std::string& name) {
  for (int op = 0; op < static_cast<int>(file_op::count); ++op) {
    if (name == testing::name_of(static_cast<file_op>(op))) return static_cast<file_op>(op);
  }
  ADD_FAILURE() << name;
  return file_op::count;
}

// An error at any one call of a save: the save either goes through (a call
// whose failure does no harm, such as flushing the folder after the rename)
// or fails with that error, and then the old file is as it was, no new file
// is left, and the records are in a recovery file.
TEST(Save, AnErrorAtAnyCallLeavesTheOldFileWholeAndTheRecordsInARecoveryFile) {
  for (const bool keep_backup : {false, true}) {
    // Each call of a save that goes through, as the operation and its number.
    std::vector<std::pair<file_op, int>> calls;
    std::string record = calls_of_a_save(true, keep_backup);
    int counts[static_cast<int>(file_op::count)] = {};
    for (std::size_t at = 0; at < record.size();) {
      const std::size_t space = record.find(' ', at);
      const file_op op = op_named(record.substr(at, space - at));
      calls.push_back({op, ++counts[static_cast<int>(op)]});
      at = space + 1;
    }
    ASSERT_GE(calls.size(), 11u);
    int failed = 0;
    for (const auto& [op, call] : calls) {
      const std::string what = std::string(testing::name_of(op)) + " " + std::to_string(call) +
                               (keep_backup ? " with a copy" : "");
      scratch_working_folder dir;
      put_bytes("datain.txt", "A 1 90 extra\n");
      table t{"B 2 70"};
      faulty_files files;
      loaded_file l(files.table());
      files.forget();
      files.fail(op, call, ENOSPC);
      const save_result r = l.save(t.book, keep_backup);
      if (r.outcome.is_ok()) {
        EXPECT_EQ(bytes_of("datain.txt"), in_a_file({"B 2 70"})) << what;
        EXPECT_EQ(dir.names(), keep_backup ? "datain.txt\ndatain.txt.bak\n" : "datain.txt\n")
            << what;
        continue;
      }
      ++failed;
      EXPECT_EQ(show(r.outcome), show(failure(ENOSPC))) << what;
      EXPECT_EQ(bytes_of("datain.txt"), "A 1 90 extra\n") << what;
      EXPECT_EQ(dir.names().find(".saving-"), std::string::npos) << what << "\n" << dir.names();
      EXPECT_EQ(std::string(r.recovery), dir.recovery()) << what;
      EXPECT_EQ(bytes_of(dir.recovery()), in_a_file({"B 2 70"})) << what;
    }
    // Only the folder's flush, and the close of the old file once copied,
    // may fail without failing the save.
    EXPECT_EQ(failed, static_cast<int>(calls.size()) - (keep_backup ? 2 : 1)) << keep_backup;
  }
}

// What killed saves left behind is removed at the start: only regular
// files of this user's named exactly after the data file, the saving infix
// and six letters or digits. A link (a regular file here, shown as none by
// the table), another user's file, and names that only begin so, stay.
TEST(RemoveLeftovers, RemovesOnlyThisUsersRegularFilesOfTheExactName) {
  scratch_working_folder dir;
  const char* const names[] = {
      "datain.txt",
      "datain.txt.saving-a1B2c3",        // a leftover
      "datain.txt.saving-my-notes.txt",  // a person's file
      "datain.txt.saving-a1B2c",         // too short
      "datain.txt.saving-a1B2c3d",       // too long
      "datain.txt.saving-linkkk",        // shown as a link
      "datain.txt.saving-others",        // shown as another user's
  };
  for (const char* name : names) put_bytes(name, "x\n");
  faulty_files files;
  files.change_entries(
      [](void*, platform::folder_entry& entry) {
        if (std::string_view(entry.name) == "datain.txt.saving-linkkk") entry.regular = false;
        if (std::string_view(entry.name) == "datain.txt.saving-others") entry.owned = false;
      },
      nullptr);
  platform::data_folder folder;
  ASSERT_EQ(files.table().find_folder(data_file_name, folder), 0);
  std::string removed;
  remove_leftovers(
      files.table(), folder,
      [](void* context, const char* name) { *static_cast<std::string*>(context) += name; },
      &removed);
  platform::file held{folder.handle};
  platform::system_files().close(held);
  EXPECT_EQ(removed, "datain.txt.saving-a1B2c3");
  for (const char* name : names) {
    EXPECT_EQ(std::filesystem::exists(name), name != removed) << name;
  }
}

}  // namespace
}  // namespace quillmark
