// The save's file operations on Windows: a new file beside the old one,
// FlushFileBuffers, and a POSIX-semantics rename (while the guard keeps
// writers off), ReplaceFileW where that is refused, or MoveFileExW with
// write-through, to put it in place; the save retries them while a virus
// scanner or the search indexer has a file open.
#include "platform/save_files.h"

#include <windows.h>
// RtlGenRandom (advapi32's SystemFunction036): random bytes without bcrypt.
#include <ntsecapi.h>

#include <cerrno>
#include <cstring>
#include <cwchar>

#include "platform/common.h"
#include "platform/windows/win32.h"

namespace quillmark::platform {
namespace {

// Random bytes for a new file's name, from the system where it gives them.
void random_bytes(unsigned char (&bytes)[6]) {
  if (RtlGenRandom(bytes, sizeof bytes)) return;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  bytes_from_seed(static_cast<std::uint64_t>(now.QuadPart) ^
                      (static_cast<std::uint64_t>(GetCurrentProcessId()) << 20),
                  bytes);
}

// The identity of the file `path` names, looked at without reading it.
int look(const char* path, file_identity& identity) {
  identity = file_identity{};
  const HANDLE h = CreateFileA(path, FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? 0 : errno_from(code);
  }
  const int error = identity_from(h, identity);
  CloseHandle(h);
  return error;
}

// A name in the ANSI code page as a full UTF-16 path, for the wide calls;
// false when it does not fit. Wine's ReplaceFileW finds the replaced file's
// folder from its path, which a bare name does not give.
bool widen(const char* name, wchar_t (&out)[path_capacity]) {
  wchar_t relative[path_capacity];
  if (MultiByteToWideChar(CP_ACP, 0, name, -1, relative, path_capacity) <= 0) return false;
  const DWORD length = GetFullPathNameW(relative, path_capacity, out, nullptr);
  return length > 0 && length < path_capacity;
}

bool read_only(const wchar_t* name) {
  const DWORD attributes = GetFileAttributesW(name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// The errno value of a failed rename or replace onto `target`. The replace
// fails to remove the replaced file when another program has it open, both
// files keeping their names: that is reported as the sharing violation it
// is.
int step_error(DWORD code) {
  if (code == ERROR_UNABLE_TO_REMOVE_REPLACED) return EBUSY;
  return errno_from(code);
}

// FileRenameInfoEx and its flags, which the headers give only to builds for
// Windows 10 1607 and later; older systems refuse the class.
constexpr auto rename_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD rename_replace_if_exists = 0x1;
constexpr DWORD rename_posix_semantics = 0x2;

BOOL rename_posix(const wchar_t* source, const wchar_t* target) {
  const HANDLE h = CreateFileW(source, DELETE | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  // The structure ends in the name; one save at a time.
  static union {
    FILE_RENAME_INFO info;
    unsigned char bytes[sizeof(FILE_RENAME_INFO) + path_capacity * sizeof(wchar_t)];
  } request{};
  const std::size_t length = std::wcslen(target);
  request.info.Flags = rename_replace_if_exists | rename_posix_semantics;
  request.info.RootDirectory = nullptr;
  request.info.FileNameLength = static_cast<DWORD>(length * sizeof(wchar_t));
  std::memcpy(request.info.FileName, target, (length + 1) * sizeof(wchar_t));
  const BOOL done = SetFileInformationByHandle(h, rename_info_ex, &request.info,
                                               static_cast<DWORD>(sizeof request.bytes));
  const DWORD code = GetLastError();
  CloseHandle(h);
  SetLastError(code);
  return done;
}

BOOL replace_file(const wchar_t* target, const wchar_t* source) {
  return ReplaceFileW(target, source, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
}

// The codes of a system or file system that has no POSIX-semantics rename.
bool posix_rename_refused(DWORD code) {
  return code == ERROR_INVALID_PARAMETER || code == ERROR_NOT_SUPPORTED ||
         code == ERROR_INVALID_FUNCTION || code == ERROR_CALL_NOT_IMPLEMENTED;
}

BOOL move_file(const wchar_t* source, const wchar_t* target, DWORD flags) {
  return MoveFileExW(source, target, flags);
}

}  // namespace

replace_calls replacing = {rename_posix, replace_file, move_file, false};

int look_at_name(const data_folder& folder, old_file& old) {
  old = old_file{};
  if (const int error = look(folder.name, old.identity)) return error;
  if (old.identity.exists) old.mode = GetFileAttributesA(folder.name);
  return 0;
}

int look_at_path(const char* path, file_identity& identity) { return look(path, identity); }

int create_new_file(const data_folder*, const char* prefix, char (&name)[path_capacity], file& f) {
  // The held folder is the working folder on Windows, so a name relative to
  // it serves both.
  f = file{};
  for (int tries = 0; tries < 100; ++tries) {
    unsigned char bytes[6];
    random_bytes(bytes);
    if (!name_from(prefix, bytes, name)) return ENAMETOOLONG;
    const HANDLE h =
        CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      f.handle = to_handle_value(h);
      return 0;
    }
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) return errno_from(code);
  }
  return EEXIST;
}

// ReplaceFileW gives the new file the old one's security descriptor,
// attributes and streams; a new file in a folder takes the folder's, as a
// fresh one would. Nothing is dropped.
int take_attributes(const data_folder&, file, const old_file&, void (*)(void*, const char*),
                    void*) {
  return 0;
}

// A recovery file in the working folder gets its permissions from it, and
// %TEMP% is the user's own.
int make_private(file) { return 0; }

int sync_file(file f) { return FlushFileBuffers(handle_of(f)) ? 0 : last_errno(); }

int open_old(const data_folder& folder, file& f) {
  f = file{};
  const HANDLE h =
      CreateFileA(folder.name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return last_errno();
  f.handle = to_handle_value(h);
  return 0;
}

int hold_writers_off(const data_folder& folder) { return take_data_file_guard(folder.name); }

int put_in_place(const data_folder& folder, const char* temporary, bool old_exists) {
  wchar_t target[path_capacity], source[path_capacity];
  if (!widen(folder.name, target) || !widen(temporary, source)) return ENAMETOOLONG;
  if (!old_exists) {
    // Without MOVEFILE_REPLACE_EXISTING: a file made meanwhile gives EEXIST.
    if (replacing.move(source, target, MOVEFILE_WRITE_THROUGH)) return 0;
    return step_error(GetLastError());
  }
  if (read_only(target)) return EACCES;
  // A POSIX-semantics rename replaces the old file while the guard holds it,
  // so no writer is let in at all.
  if (!replacing.posix_refused) {
    if (replacing.rename_posix(source, target)) {
      release_data_file_guard();
      return 0;
    }
    const DWORD code = GetLastError();
    // Access denied on a file that is not read-only: another program holds
    // it open without sharing deletion, a sharing violation in all but name.
    if (code == ERROR_ACCESS_DENIED) return EBUSY;
    if (!posix_rename_refused(code)) return step_error(code);
    replacing.posix_refused = true;
  }
  // The guard would keep ReplaceFileW from removing the old file: it is let
  // go for this one attempt, and taken again before the next.
  release_data_file_guard();
  if (replacing.replace(target, source)) return 0;
  const DWORD code = GetLastError();
  // The old file is gone from its name, or renamed, and the new one still
  // under its temporary name: the save is finished by a move, not retried.
  if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT || code == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
    return old_file_moved_away;
  return step_error(code);
}

int rename_in_folder(const data_folder&, const char* from, const char* to) {
  wchar_t target[path_capacity], source[path_capacity];
  if (!widen(to, target) || !widen(from, source)) return ENAMETOOLONG;
  if (replacing.move(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  return step_error(GetLastError());
}

int remove_file(const data_folder*, const char* name) {
  return DeleteFileA(name) ? 0 : errno_from(GetLastError());
}

// NTFS journals the rename itself: once MoveFileExW or ReplaceFileW returns,
// it outlives a crash.
int sync_folder(const data_folder&) { return 0; }

const char* temporary_folder() {
  static char folder[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder) return "";
  return folder;
}

// A virus scanner or the search indexer opens a new or replaced file for a
// moment: a sharing violation, or access denied on a file that is not
// read-only (one pending deletion), passes, and is worth about two seconds
// of waiting, as SQLite and Git for Windows find. A read-only file stays so.
bool worth_retrying(const char* target, int error) {
  if (error == EBUSY) return true;
  if (error != EACCES) return false;
  wchar_t name[path_capacity];
  return widen(target, name) && !read_only(name);
}

int step_retries() { return 12; }  // 25 ms, 50 ms, ... 300 ms: 1.95 s in all

void pause_for(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

}  // namespace quillmark::platform
