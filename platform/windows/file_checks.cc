// What the start tells of the data file on Windows before any typing: its
// read-only attribute, and another program that holds it open so that it
// cannot be replaced.
#include <windows.h>

#include "platform/data_folder.h"

namespace quillmark::platform {

bool has_read_only_attribute(const data_folder& folder) {
  if (folder.handle == -1) return false;
  const DWORD attributes = GetFileAttributesA(folder.name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool is_held_open(const data_folder& folder) {
  if (folder.handle == -1) return false;
  // Every share mode: only a handle that refuses deletion refuses this one.
  const HANDLE h =
      CreateFileA(folder.name, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace quillmark::platform
