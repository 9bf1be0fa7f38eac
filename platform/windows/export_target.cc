// The export's file on Windows: any path relative to the working folder,
// looked at through its reparse point when it is one, never through it.
#include "platform/export_target.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/windows/win32.h"

namespace quillmark::platform {
namespace {

// `name` without the dots and blanks at its end, which Windows drops from
// a name it is given, and as UTF-16; false when it does not convert.
bool trimmed_wide(std::string_view name, wchar_t (&out)[name_capacity], int& length) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  if (name.empty()) {
    length = 0;
    return true;
  }
  length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(),
                               static_cast<int>(name.size()), out, name_capacity);
  return length > 0;
}

}  // namespace

int open_export_target(const char* path, data_folder& folder, const char*& leaf, entry_kind& kind,
                       file_identity& identity) {
  folder = data_folder{};
  kind = entry_kind::missing;
  identity = file_identity{};
  // The last part follows the last separator of either kind, or a drive's
  // colon. The second byte of a GBK character may be 0x5C, a backslash, so
  // the path is walked a character at a time.
  leaf = path;
  for (const char* p = path; *p != '\0'; p = CharNextExA(CP_ACP, p, 0))
    if (*p == '\\' || *p == '/' || *p == ':') leaf = p + 1;
  if (leaf[0] == '\0' || std::strcmp(leaf, ".") == 0 || std::strcmp(leaf, "..") == 0) return EISDIR;
  const std::size_t length = std::strlen(path);
  if (length >= sizeof folder.name) return ENAMETOOLONG;
  // The save's file operations take names relative to the working folder.
  std::memcpy(folder.name, path, length + 1);
  std::memcpy(folder.shown, path, static_cast<std::size_t>(leaf - path));
  folder.shown[leaf - path] = '\0';
  const HANDLE h = CreateFileA(
      path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    return code == ERROR_FILE_NOT_FOUND ? 0 : errno_from(code);
  }
  int error = 0;
  if (GetFileType(h) != FILE_TYPE_DISK) {
    kind = entry_kind::other;
  } else if ((error = identity_from(h, identity)) == 0) {
    const DWORD attributes = GetFileAttributesA(path);
    kind = attributes == INVALID_FILE_ATTRIBUTES              ? entry_kind::other
           : (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? entry_kind::link
           : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0     ? entry_kind::folder
           : (attributes & FILE_ATTRIBUTE_DEVICE) != 0        ? entry_kind::other
                                                              : entry_kind::regular;
  }
  CloseHandle(h);
  return error;
}

bool same_entry_name(std::string_view name, std::string_view reserved) {
  wchar_t a[name_capacity], b[name_capacity];
  int a_length = 0, b_length = 0;
  if (!trimmed_wide(name, a, a_length) || !trimmed_wide(reserved, b, b_length))
    return name == reserved;
  return CompareStringOrdinal(a, a_length, b, b_length, TRUE) == CSTR_EQUAL;
}

bool held_by_another_program(const data_folder& folder) {
  // Replacing a file needs to delete it: a program that opened it without
  // letting others delete it refuses this open.
  const HANDLE h =
      CreateFileA(folder.name, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace quillmark::platform
