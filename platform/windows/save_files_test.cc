// The Windows save's last step under Wine, with the failures of Windows
// injected: the POSIX-semantics rename and ReplaceFileW where it is
// refused, writers kept off between attempts, a file changed meanwhile, a
// replace that moved the old file away, a new file that a scanner holds,
// and the order in which the copy of the old file and the new file reach
// the disk.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/data_folder.h"
#include "platform/file_system.h"
#include "platform/windows/win32.h"
#include "records/class_book.h"
#include "records/data_file.h"
#include "records/save.h"

namespace quillmark::platform {
namespace {

// What the test does to the calls, and what they did.
struct script {
  std::vector<std::string> calls;  // in order, with their outcome where it matters
  DWORD posix_error = 0;           // rename_posix fails so, without trying; 0: the real call
  // The errors of ReplaceFileW's first attempts, one each; 0 or past the end:
  // the real call.
  std::vector<DWORD> replace_errors;
  // Done by a failing replace before it returns, as Windows or another
  // program would have left the files.
  void (*when_replace_fails)(DWORD error) = nullptr;
  std::vector<DWORD> move_errors;  // likewise for MoveFileExW
  int remove_errors = 0;           // the first removals fail with a sharing violation
  int writers_let_in = 0;          // writers that opened datain.txt during a pause
};
script plan;

const file_system* real = nullptr;
replace_calls real_replacing;

std::string narrow(const wchar_t* name) {
  char out[path_capacity];
  WideCharToMultiByte(CP_ACP, 0, name, -1, out, sizeof out, nullptr, nullptr);
  const char* slash = std::strrchr(out, '\\');
  std::string base = slash != nullptr ? slash + 1 : out;
  // The random letters of a temporary name.
  if (base.size() > 6 && base.find(".saving-") != std::string::npos)
    base.replace(base.size() - 6, 6, "XXXXXX");
  return base;
}

std::string narrow_name(const char* name) {
  std::string base = name;
  if (base.size() > 6 && base.find(".saving-") != std::string::npos)
    base.replace(base.size() - 6, 6, "XXXXXX");
  return base;
}

// Fails with the next of `errors`, or lets the real call run.
bool next_error(std::vector<DWORD>& errors, DWORD& error) {
  if (errors.empty()) return false;
  error = errors.front();
  errors.erase(errors.begin());
  return error != 0;
}

// Whether another program could open datain.txt to write it now.
bool writer_gets_in() {
  const HANDLE h = CreateFileA("datain.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

replace_calls scripted = {
    [](const wchar_t* source, const wchar_t* target) -> BOOL {
      plan.calls.push_back("rename_posix " + narrow(source) + " " + narrow(target));
      if (plan.posix_error != 0) {
        SetLastError(plan.posix_error);
        return FALSE;
      }
      // Wine has no POSIX-semantics rename: a move plays it, once the guard
      // has been seen to hold the old file through the rename.
      if (writer_gets_in()) ++plan.writers_let_in;
      release_data_file_guard();
      return real_replacing.move(source, target, MOVEFILE_REPLACE_EXISTING);
    },
    [](const wchar_t* target, const wchar_t* source) -> BOOL {
      plan.calls.push_back("replace " + narrow(target) + " " + narrow(source));
      DWORD error = 0;
      if (next_error(plan.replace_errors, error)) {
        if (plan.when_replace_fails != nullptr) plan.when_replace_fails(error);
        SetLastError(error);
        return FALSE;
      }
      return real_replacing.replace(target, source);
    },
    [](const wchar_t* source, const wchar_t* target, DWORD flags) -> BOOL {
      std::string call = "move " + narrow(source) + " " + narrow(target);
      if ((flags & MOVEFILE_REPLACE_EXISTING) != 0) call += " replacing";
      if ((flags & MOVEFILE_WRITE_THROUGH) != 0) call += " write-through";
      plan.calls.push_back(call);
      DWORD error = 0;
      if (next_error(plan.move_errors, error)) {
        SetLastError(error);
        return FALSE;
      }
      return real_replacing.move(source, target, flags);
    },
    false,
};

// The real operations, with the save's steps noted, the pauses skipped (a
// writer tries its luck in each) and the removals scripted.
file_system recording() {
  file_system fs = *real;
  fs.create_new = [](const data_folder* folder, const char* prefix, char(&name)[path_capacity],
                     file& f) {
    plan.calls.push_back(std::string("create ") + prefix);
    return real->create_new(folder, prefix, name, f);
  };
  fs.sync = [](file f) {
    plan.calls.push_back("sync");
    return real->sync(f);
  };
  fs.copy_rest = [](file from, std::int64_t offset, std::int64_t end, file to) {
    plan.calls.push_back("copy");
    return real->copy_rest(from, offset, end, to);
  };
  fs.close = [](file& f) {
    if (f.is_open()) plan.calls.push_back("close");
    return real->close(f);
  };
  fs.rename = [](const data_folder& folder, const char* from, const char* to) {
    plan.calls.push_back("rename to " + std::string(to));
    return real->rename(folder, from, to);
  };
  fs.sync_folder = [](const data_folder& folder) {
    plan.calls.push_back("sync folder");
    return real->sync_folder(folder);
  };
  fs.hold_writers_off = [](const data_folder& folder) {
    const int error = real->hold_writers_off(folder);
    plan.calls.push_back("hold writers off" + (error != 0 ? ": " + std::to_string(error) : ""));
    return error;
  };
  fs.look_at_name = [](const data_folder& folder, old_file& old) {
    plan.calls.push_back("look");
    return real->look_at_name(folder, old);
  };
  fs.put_in_place = [](const data_folder& folder, const char* temporary, bool old_exists) {
    plan.calls.push_back(old_exists ? "put in place" : "put in place, none there");
    return real->put_in_place(folder, temporary, old_exists);
  };
  fs.remove = [](const data_folder* folder, const char* name) {
    std::string call = "remove " + narrow_name(name);
    if (plan.remove_errors > 0) {
      --plan.remove_errors;
      plan.calls.push_back(call + ": busy");
      return EBUSY;
    }
    plan.calls.push_back(call);
    return real->remove(folder, name);
  };
  fs.pause = [](int) {
    plan.calls.push_back("pause");
    if (writer_gets_in()) ++plan.writers_let_in;
  };
  return fs;
}

// A folder of its own under %TEMP%, the working folder while it lives.
class scratch_folder {
 public:
  scratch_folder() {
    char base[MAX_PATH];
    GetTempPathA(sizeof base, base);
    for (unsigned n = GetCurrentProcessId();; ++n) {
      std::snprintf(path_, sizeof path_, "%squillmark-save-%u", base, n);
      if (CreateDirectoryA(path_, nullptr)) break;
    }
    GetCurrentDirectoryA(sizeof before_, before_);
    SetCurrentDirectoryA(path_);
  }
  ~scratch_folder() {
    for (const std::string& name : names()) DeleteFileA(name.c_str());
    SetCurrentDirectoryA(before_);
    RemoveDirectoryA(path_);
  }
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  // The names in the folder, sorted, random letters masked.
  static std::vector<std::string> names() {
    std::vector<std::string> found;
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA("*", &entry);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
      if (std::strcmp(entry.cFileName, ".") != 0 && std::strcmp(entry.cFileName, "..") != 0)
        found.push_back(entry.cFileName);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  char path_[MAX_PATH] = {};
  char before_[MAX_PATH] = {};
};

std::string masked_listing() {
  std::string text;
  for (std::string name : scratch_folder::names()) {
    for (const char* infix : {".saving-", ".unsaved-"}) {
      const std::size_t at = name.find(infix);
      if (at != std::string::npos && name.size() == at + std::strlen(infix) + 6)
        name.replace(name.size() - 6, 6, "XXXXXX");
    }
    text += name + "\n";
  }
  return text;
}

void write_text(const char* name, const char* text) {
  std::FILE* f = std::fopen(name, "wb");
  ASSERT_NE(f, nullptr);
  std::fputs(text, f);
  std::fclose(f);
}

std::string read_text(const char* name) {
  std::FILE* f = std::fopen(name, "rb");
  if (f == nullptr) return "<missing>";
  std::string text;
  char block[256];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, f)) > 0;) text.append(block, got);
  std::fclose(f);
  return text;
}

// A run's save of one record over "A 1 90": the folder found and locked
// (which takes the guard), the file loaded, the book edited, the save made
// through the recording table.
struct run {
  data_folder folder;
  data_file file;
  class_book book;
  save_result result;

  run() {
    plan = script{};
    real = &system_files();
    real_replacing = replacing;
    replacing = scripted;
    replacing.posix_refused = false;
    EXPECT_EQ(find_data_folder("datain.txt", folder), 0);
    // The guard that the lock takes.
    EXPECT_EQ(take_data_file_guard("datain.txt"), 0);
    EXPECT_TRUE(open_data_file(*real, "datain.txt", file).is_ok());
    note_tail(file, 0, -1, false);
    book.append_line("B 2 70");
  }
  ~run() {
    replacing = real_replacing;
    release_data_file_guard();
    close_data_file(file);
    CloseHandle(reinterpret_cast<HANDLE>(folder.handle));
  }
  run(const run&) = delete;
  run& operator=(const run&) = delete;

  void save(bool keep_backup = false) {
    const file_system fs = recording();
    save_data_file(fs, "datain.txt", folder, book, file, keep_backup, result);
  }
};

std::string joined(const std::vector<std::string>& calls) {
  std::string text;
  for (const std::string& call : calls) text += call + "\n";
  return text;
}

// The save's steps up to the replace, the same in every case: the old file
// looked at, the new file made, written and flushed, the old file looked at
// again.
const std::string made = "look\ncreate datain.txt.saving-\nsync\nclose\nlook\n";

TEST(WindowsSave, ThePosixRenameReplacesWithWritersKeptOff) {
  scratch_folder dir;
  write_text("datain.txt", "A 1 90\r\n");
  run r;
  r.save();
  EXPECT_TRUE(r.result.outcome.is_ok());
  EXPECT_EQ(joined(plan.calls), made +
                                    "hold writers off\nlook\nput in place\n"
                                    "rename_posix datain.txt.saving-XXXXXX datain.txt\n"
                                    "sync folder\n");
  EXPECT_EQ(plan.writers_let_in, 0);
  EXPECT_EQ(read_text("datain.txt"), "B 2 70\r\n");
  EXPECT_EQ(masked_listing(), "datain.txt\n");
}

// Where the system refuses the POSIX rename, ReplaceFileW does the work, and
// the refusal is remembered.
TEST(WindowsSave, WhereThePosixRenameIsRefusedReplaceFileWReplaces) {
  scratch_folder dir;
  write_text("datain.txt", "A 1 90\r\n");
  run r;
  plan.posix_error = ERROR_INVALID_PARAMETER;
  r.save();
  EXPECT_TRUE(r.result.outcome.is_ok());
  EXPECT_EQ(joined(plan.calls), made +
                                    "hold writers off\nlook\nput in place\n"
                                    "rename_posix datain.txt.saving-XXXXXX datain.txt\n"
                                    "replace datain.txt datain.txt.saving-XXXXXX\n"
                                    "sync folder\n");
  EXPECT_TRUE(replacing.posix_refused);
  EXPECT_EQ(read_text("datain.txt"), "B 2 70\r\n");
  EXPECT_EQ(masked_listing(), "datain.txt\n");
}

// A reader that shares no deletion holds the replace up: between attempts
// the guard is taken again, so no writer gets in for longer than one
// attempt, and the file is looked at again before each.
TEST(WindowsSave, BetweenReplaceAttemptsWritersAreKeptOff) {
  const struct {
    const char* what;
    DWORD posix_error;
  } cases[] = {
      {"the POSIX rename", ERROR_SHARING_VIOLATION},
      {"ReplaceFileW", ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_folder dir;
    write_text("datain.txt", "A 1 90\r\n");
    run r;
    plan.posix_error = c.posix_error;
    plan.replace_errors = {ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION};
    if (c.posix_error == ERROR_SHARING_VIOLATION) {
      // The POSIX rename is held up twice, then works.
      plan.posix_error = 0;
      replacing.rename_posix = [](const wchar_t* source, const wchar_t* target) -> BOOL {
        static int held = 0;
        plan.calls.push_back("rename_posix");
        if (++held <= 2) {
          SetLastError(ERROR_SHARING_VIOLATION);
          return FALSE;
        }
        release_data_file_guard();
        return real_replacing.move(source, target, MOVEFILE_REPLACE_EXISTING);
      };
    }
    r.save();
    EXPECT_TRUE(r.result.outcome.is_ok());
    EXPECT_EQ(plan.writers_let_in, 0);
    const std::string attempt = c.posix_error == ERROR_SHARING_VIOLATION
                                    ? "rename_posix\n"
                                    : "rename_posix datain.txt.saving-XXXXXX datain.txt\n"
                                      "replace datain.txt datain.txt.saving-XXXXXX\n";
    const std::string again = c.posix_error == ERROR_SHARING_VIOLATION
                                  ? "rename_posix\n"
                                  : "replace datain.txt datain.txt.saving-XXXXXX\n";
    const std::string before = "hold writers off\nlook\nput in place\n";
    const std::string pause = "hold writers off\npause\n";
    EXPECT_EQ(joined(plan.calls), made + before + attempt + pause + before + again + pause +
                                      before + again + "sync folder\n");
    EXPECT_EQ(read_text("datain.txt"), "B 2 70\r\n");
    EXPECT_EQ(masked_listing(), "datain.txt\n");
  }
}

// A program that wrote the file while one attempt had let the guard go: the
// next attempt finds the file changed and stops; the records go to a
// recovery file and the new file goes.
TEST(WindowsSave, AFileWrittenDuringAnAttemptIsNotReplaced) {
  scratch_folder dir;
  write_text("datain.txt", "A 1 90\r\n");
  run r;
  plan.posix_error = ERROR_NOT_SUPPORTED;
  plan.replace_errors = {ERROR_SHARING_VIOLATION};
  plan.when_replace_fails = [](DWORD) { write_text("datain.txt", "C 3 50\r\n"); };
  r.save();
  EXPECT_EQ(r.result.outcome.status, file_status::changed);
  EXPECT_EQ(read_text("datain.txt"), "C 3 50\r\n");
  EXPECT_EQ(read_text(r.result.recovery), "B 2 70\r\n");
  EXPECT_EQ(masked_listing(), "datain.txt\ndatain.txt.unsaved-XXXXXX\n");
}

// A writer that still has the file open when the guard is taken again: the
// save stops as for a changed file.
TEST(WindowsSave, AWriterThatKeepsTheFileOpenStopsTheSave) {
  scratch_folder dir;
  write_text("datain.txt", "A 1 90\r\n");
  run r;
  plan.posix_error = ERROR_NOT_SUPPORTED;
  plan.replace_errors = {ERROR_SHARING_VIOLATION};
  static HANDLE writer = INVALID_HANDLE_VALUE;
  plan.when_replace_fails = [](DWORD) {
    writer = CreateFileA("datain.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  r.save();
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  CloseHandle(writer);
  EXPECT_EQ(r.result.outcome.status, file_status::changed);
  EXPECT_NE(joined(plan.calls).find("hold writers off: " + std::to_string(EBUSY)),
            std::string::npos);
  EXPECT_EQ(read_text("datain.txt"), "A 1 90\r\n");
  EXPECT_EQ(masked_listing(), "datain.txt\ndatain.txt.unsaved-XXXXXX\n");
}

// ReplaceFileW's two half-done failures, each left as Microsoft describes:
// the old file gone from its name, or renamed, and the new file still under
// its temporary name. The save ends with a move, never another replace, and
// a move held up by a scanner is tried again.
TEST(WindowsSave, AReplaceThatMovedTheOldFileAwayIsFinishedByAMove) {
  const struct {
    DWORD error;
    void (*left)(DWORD);
    const char* listing;
  } cases[] = {
      {ERROR_UNABLE_TO_MOVE_REPLACEMENT, [](DWORD) { DeleteFileA("datain.txt"); }, "datain.txt\n"},
      {ERROR_UNABLE_TO_MOVE_REPLACEMENT_2,
       [](DWORD) { MoveFileA("datain.txt", "datain.txt~RF1.TMP"); },
       "datain.txt\ndatain.txt~RF1.TMP\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    scratch_folder dir;
    write_text("datain.txt", "A 1 90\r\n");
    run r;
    plan.posix_error = ERROR_NOT_SUPPORTED;
    plan.replace_errors = {c.error};
    plan.when_replace_fails = c.left;
    plan.move_errors = {ERROR_SHARING_VIOLATION};
    r.save();
    EXPECT_TRUE(r.result.outcome.is_ok());
    const std::string move =
        "put in place, none there\nmove datain.txt.saving-XXXXXX datain.txt write-through\n";
    EXPECT_EQ(joined(plan.calls), made +
                                      "hold writers off\nlook\nput in place\n"
                                      "rename_posix datain.txt.saving-XXXXXX datain.txt\n"
                                      "replace datain.txt datain.txt.saving-XXXXXX\n" +
                                      move + "pause\n" + move + "sync folder\n");
    EXPECT_EQ(read_text("datain.txt"), "B 2 70\r\n");
    EXPECT_EQ(masked_listing(), c.listing);
  }
}

// Where even the move fails, the new file stays: it may be the only copy.
TEST(WindowsSave, ANewFileThatCannotBeMovedIntoPlaceIsKept) {
  scratch_folder dir;
  write_text("datain.txt", "A 1 90\r\n");
  run r;
  plan.posix_error = ERROR_NOT_SUPPORTED;
  plan.replace_errors = {ERROR_UNABLE_TO_MOVE_REPLACEMENT};
  plan.when_replace_fails = [](DWORD) { DeleteFileA("datain.txt"); };
  plan.move_errors.assign(static_cast<std::size_t>(real->retries) + 1, ERROR_ACCESS_DENIED);
  r.save();
  EXPECT_EQ(r.result.outcome.status, file_status::failed);
  EXPECT_EQ(joined(plan.calls).find("remove "), std::string::npos);
  EXPECT_EQ(masked_listing(), "datain.txt.saving-XXXXXX\ndatain.txt.unsaved-XXXXXX\n");
  EXPECT_EQ(read_text(r.result.recovery), "B 2 70\r\n");
}

// A replace held up past every retry, and a new file that a scanner still
// holds when it is removed: the removal is tried again, and no
// datain.txt.saving-XXXXXX stays.
TEST(WindowsSave, AFailedSaveLeavesNoNewFileEvenWhileAScannerHoldsIt) {
  scratch_folder dir;
  write_text("datain.txt", "A 1 90\r\n");
  run r;
  plan.posix_error = ERROR_NOT_SUPPORTED;
  plan.replace_errors.assign(static_cast<std::size_t>(real->retries) + 1, ERROR_SHARING_VIOLATION);
  plan.remove_errors = 2;
  r.save();
  EXPECT_EQ(r.result.outcome.status, file_status::failed);
  EXPECT_EQ(r.result.outcome.error, EBUSY);
  const std::string calls = joined(plan.calls);
  EXPECT_NE(calls.find("remove datain.txt.saving-XXXXXX: busy\npause\n"
                       "remove datain.txt.saving-XXXXXX: busy\npause\n"
                       "remove datain.txt.saving-XXXXXX\n"),
            std::string::npos)
      << calls;
  EXPECT_EQ(plan.writers_let_in, 0);
  EXPECT_EQ(read_text("datain.txt"), "A 1 90\r\n");
  EXPECT_EQ(masked_listing(), "datain.txt\ndatain.txt.unsaved-XXXXXX\n");
}

// The order in which the copy of the old file and the new file reach the
// disk: the copy flushed and moved to datain.txt.bak with write-through,
// then the new file put in place.
TEST(WindowsSave, TheCopyOfTheOldFileReachesTheDiskBeforeTheReplace) {
  scratch_folder dir;
  write_text("datain.txt", "A 1 90\r\n");
  run r;
  r.save(true);
  EXPECT_TRUE(r.result.outcome.is_ok());
  EXPECT_EQ(joined(plan.calls),
            made + "create datain.txt.saving-\ncopy\nclose\nsync\nclose\n" +
                "rename to datain.txt.bak\n"
                "move datain.txt.saving-XXXXXX datain.txt.bak replacing write-through\n"
                "sync folder\nhold writers off\nlook\nput in place\n"
                "rename_posix datain.txt.saving-XXXXXX datain.txt\nsync folder\n");
  EXPECT_EQ(plan.writers_let_in, 0);
  EXPECT_EQ(read_text("datain.txt"), "B 2 70\r\n");
  EXPECT_EQ(read_text("datain.txt.bak"), "A 1 90\r\n");
  EXPECT_EQ(masked_listing(), "datain.txt\ndatain.txt.bak\n");
}

}  // namespace
}  // namespace quillmark::platform
