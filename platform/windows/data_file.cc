// The data file on Windows: opened for reading with writers shut out, read
// with ReadFile, and known by the identity GetFileInformationByHandle gives.
#include "platform/data_file.h"

#include <windows.h>

#include <cerrno>

#include "platform/common.h"
#include "platform/windows/win32.h"

namespace quillmark::platform {
namespace {

// The largest count handed to one ReadFile or WriteFile, whose counts are
// 32 bits.
constexpr std::size_t max_transfer = std::size_t{1} << 30;

DWORD transfer_size(std::size_t size) {
  return static_cast<DWORD>(size < max_transfer ? size : max_transfer);
}

std::uint64_t join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

// A FILETIME or LARGE_INTEGER time, 100 ns units since 1601, as seconds and
// nanoseconds since 1970.
void split_time(std::int64_t ticks, std::int64_t& seconds, std::int64_t& nanoseconds) {
  constexpr std::int64_t ticks_per_second = 10'000'000;
  constexpr std::int64_t seconds_1601_to_1970 = 11'644'473'600;
  seconds = ticks / ticks_per_second - seconds_1601_to_1970;
  nanoseconds = ticks % ticks_per_second * 100;
}

}  // namespace

int errno_from(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    default:
      return EIO;
  }
}

int identity_from(HANDLE h, file_identity& identity) {
  identity = file_identity{};
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return last_errno();
  identity.exists = true;
  identity.device = info.dwVolumeSerialNumber;
  identity.index = join(info.nFileIndexHigh, info.nFileIndexLow);
  identity.size = static_cast<std::int64_t>(join(info.nFileSizeHigh, info.nFileSizeLow));
  const auto written = static_cast<std::int64_t>(
      join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
  split_time(written, identity.modified_seconds, identity.modified_nanoseconds);
  // The change time also moves when the attributes change; where the file
  // system does not give it, the last write stands in.
  FILE_BASIC_INFO basic;
  const std::int64_t changed =
      GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) &&
              basic.ChangeTime.QuadPart != 0
          ? basic.ChangeTime.QuadPart
          : written;
  split_time(changed, identity.changed_seconds, identity.changed_nanoseconds);
  identity.links = info.nNumberOfLinks;
  return 0;
}

open_outcome open_for_load(const char* path, file& f, file_identity& identity, int& error) {
  f = file{};
  identity = file_identity{};
  // A folder cannot be opened as a file (only with backup semantics), and
  // the open would say "access denied": the attributes tell first.
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
      return open_outcome::not_found;
    error = errno_from(code);
    return open_outcome::failed;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return open_outcome::not_regular;
  // Others may read and may delete or rename the name, not write, so that
  // the bytes beyond the table stay as loaded until they are copied.
  const HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
      return open_outcome::not_found;
    error = errno_from(code);
    return open_outcome::failed;
  }
  // A device name ("CON", "COM1") opens a device, not a file.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return open_outcome::not_regular;
  }
  if (const int identity_error = identity_from(h, identity)) {
    CloseHandle(h);
    identity = file_identity{};
    error = identity_error;
    return open_outcome::failed;
  }
  f.handle = to_handle_value(h);
  return open_outcome::opened;
}

const char* text_line_end() { return "\r\n"; }

long read_file(file f, char* buffer, std::size_t size, int& error) {
  DWORD got = 0;
  if (ReadFile(handle_of(f), buffer, transfer_size(size), &got, nullptr))
    return static_cast<long>(got);
  const DWORD code = GetLastError();
  if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE) return 0;
  error = errno_from(code);
  return -1;
}

long read_file_at(file f, std::int64_t offset, char* buffer, std::size_t size, int& error) {
  // On a handle opened for synchronous use the offset comes from the
  // OVERLAPPED, and the file's position moves to the read's end. Nothing
  // reads these files at their position after a read at an offset (the
  // load reads in turn, the tail and the copy only at offsets), so that is
  // harmless.
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD got = 0;
  if (ReadFile(handle_of(f), buffer, transfer_size(size), &got, &at)) return static_cast<long>(got);
  const DWORD code = GetLastError();
  if (code == ERROR_HANDLE_EOF) return 0;
  error = errno_from(code);
  return -1;
}

int write_file(file f, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD wrote = 0;
    if (!WriteFile(handle_of(f), data, transfer_size(size), &wrote, nullptr)) return last_errno();
    if (wrote == 0) return EIO;
    data += wrote;
    size -= wrote;
  }
  return 0;
}

int copy_rest(file from, std::int64_t offset, std::int64_t end, file to) {
  return copy_in_blocks(from, offset, end, to);
}

int identity_of(file f, file_identity& identity) { return identity_from(handle_of(f), identity); }

int open_scratch_file(file& f) {
  f = file{};
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return last_errno();
  if (GetTempFileNameW(folder, L"qmk", 0, name) == 0) return last_errno();
  // The name made above is an empty file; this handle deletes it at its close.
  const HANDLE h =
      CreateFileW(name, GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, TRUNCATE_EXISTING,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const int error = last_errno();
    DeleteFileW(name);
    return error;
  }
  f.handle = to_handle_value(h);
  return 0;
}

gbk_outcome utf8_to_gbk(const char* utf8, std::size_t size, char* out, std::size_t capacity,
                        std::size_t& out_size) {
  out_size = 0;
  if (size == 0) return gbk_outcome::converted;
  // Through UTF-16, which never takes more units than UTF-8 takes bytes.
  static wchar_t wide[gbk_chunk];
  const int wide_size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8,
                                            static_cast<int>(size), wide, gbk_chunk);
  if (wide_size <= 0) return gbk_outcome::no_form;
  // No best fit: a character without a form of its own is not written as a
  // look-alike, but as the default character, which lost tells of.
  BOOL lost = FALSE;
  const int written = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide, wide_size, out,
                                          static_cast<int>(capacity), nullptr, &lost);
  if (written <= 0)
    return GetLastError() == ERROR_INVALID_PARAMETER ? gbk_outcome::unavailable
                                                     : gbk_outcome::no_form;
  out_size = static_cast<std::size_t>(written);
  return lost ? gbk_outcome::no_form : gbk_outcome::converted;
}

int close_file(file& f) {
  if (!f.is_open()) return 0;
  const int error = CloseHandle(handle_of(f)) ? 0 : last_errno();
  f = file{};
  return error;
}

}  // namespace quillmark::platform
