// The data folder on Windows: the working folder itself (no links are
// walked), held open for the run, and a lock that keeps a second copy and
// other writers off the data file.
#include "platform/data_folder.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/common.h"
#include "platform/windows/win32.h"

namespace quillmark::platform {
namespace {

// The data file opened for reading and shared with readers only, kept for
// the run so that no other program writes it; closed just before the save
// replaces it.
HANDLE data_file_guard = INVALID_HANDLE_VALUE;

// Opens the working folder; `access` 0 only looks at it.
HANDLE open_working_folder(DWORD access) {
  return CreateFileA(".", access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The volume serial and file index of an open folder.
int folder_identity(HANDLE h, std::uint64_t& device, std::uint64_t& index) {
  file_identity identity;
  if (const int error = identity_from(h, identity)) return error;
  device = identity.device;
  index = identity.index;
  return 0;
}

// Takes the named mutex of the folder, known by its volume and file index,
// for the rest of the run. Share modes cannot be the lock between two copies:
// two handles that only read never conflict, and a handle on the folder that
// refuses others' writing or deleting also refuses the rename of any file
// into the folder, the save's own and other programs' saves alike.
lock_outcome take_folder_mutex(const data_folder& folder) {
  static constexpr const char* spaces[] = {"Global\\", "Local\\"};
  for (const char* space : spaces) {
    char name[96];
    std::snprintf(name, sizeof name, "%squillmark-%016llx-%016llx", space,
                  static_cast<unsigned long long>(folder.device),
                  static_cast<unsigned long long>(folder.index));
    // Never closed: the lock lasts until the process ends.
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
    const DWORD code = GetLastError();
    if (mutex != nullptr && code != ERROR_ALREADY_EXISTS) return lock_outcome::taken;
    // Made by another user's copy, whose mutex this user may not open.
    if (mutex != nullptr || code == ERROR_ACCESS_DENIED) {
      if (mutex != nullptr) CloseHandle(mutex);
      return lock_outcome::busy;
    }
  }
  return lock_outcome::not_taken;
}

}  // namespace

void release_data_file_guard() {
  if (data_file_guard == INVALID_HANDLE_VALUE) return;
  CloseHandle(data_file_guard);
  data_file_guard = INVALID_HANDLE_VALUE;
}

int find_data_folder(const char* path, data_folder& folder) {
  folder = data_folder{};
  int error = 0;
  if (std::strlen(path) >= sizeof folder.name) {
    error = ENAMETOOLONG;
  } else {
    std::strcpy(folder.name, path);
    const HANDLE h = open_working_folder(FILE_LIST_DIRECTORY);
    if (h == INVALID_HANDLE_VALUE) {
      error = last_errno();
    } else if ((error = folder_identity(h, folder.device, folder.index)) != 0) {
      CloseHandle(h);
    } else {
      folder.handle = to_handle_value(h);
    }
  }
  folder.open_error = error;
  return error;
}

int still_leads_to(const char* path, const data_folder& held, bool& same) {
  same = false;
  const HANDLE h = open_working_folder(FILE_READ_ATTRIBUTES);
  if (h == INVALID_HANDLE_VALUE) return last_errno();
  std::uint64_t device = 0, index = 0;
  const int error = folder_identity(h, device, index);
  CloseHandle(h);
  if (error != 0) return error;
  same = held.handle != -1 && device == held.device && index == held.index &&
         std::strcmp(path, held.name) == 0;
  return 0;
}

lock_outcome lock_data_folder(const data_folder& folder) {
  if (folder.handle == -1) return lock_outcome::not_taken;
  const lock_outcome outcome = take_folder_mutex(folder);
  if (outcome == lock_outcome::busy) return outcome;
  // A program that has the file open for writing, as a spreadsheet keeps
  // the file it shows, refuses this open: the file is in use as surely as
  // when a second copy holds it. A missing file has no writer to keep off.
  data_file_guard = CreateFileA(folder.name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (data_file_guard == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION)
    return lock_outcome::busy;
  return outcome;
}

int list_folder(const data_folder& folder, const char* prefix,
                void (*each)(void* context, const folder_entry& entry), void* context) {
  if (folder.handle == -1) return folder.open_error;
  char pattern[path_capacity];
  const int length = std::snprintf(pattern, sizeof pattern, "%s*", prefix);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof pattern) return ENAMETOOLONG;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    return code == ERROR_FILE_NOT_FOUND ? 0 : errno_from(code);
  }
  do {
    constexpr DWORD not_regular =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    // The pattern also matches short 8.3 names; the long name is the one
    // that counts.
    if (std::strncmp(found.cFileName, prefix, std::strlen(prefix)) != 0) continue;
    folder_entry entry;
    entry.name = found.cFileName;
    entry.regular = (found.dwFileAttributes & not_regular) == 0;
    // The folder's access list decides who may remove what; the name alone
    // tells a leftover of this program.
    entry.owned = true;
    each(context, entry);
  } while (FindNextFileA(search, &found));
  const DWORD code = GetLastError();
  FindClose(search);
  return code == ERROR_NO_MORE_FILES ? 0 : errno_from(code);
}

int folder_write_error(const data_folder& folder) {
  if (folder.handle == -1) return folder.open_error;
  // A folder's read-only attribute only marks a customized folder; the data
  // file's own is what makes the save fail, and is told before any typing.
  const DWORD attributes = GetFileAttributesA(folder.name);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    return EACCES;
  return 0;
}

}  // namespace quillmark::platform
