// What the Windows files of the platform share: the errno value of a Win32
// error, the handle inside a platform::file, and a file's identity from its
// handle.
#pragma once

#include <windows.h>

#include "platform/data_file.h"

namespace quillmark::platform {

// The errno value closest to a GetLastError() code; EIO for the rest.
int errno_from(DWORD code);

// The errno value of the last failed call of this thread.
inline int last_errno() { return errno_from(GetLastError()); }

inline HANDLE handle_of(file f) { return reinterpret_cast<HANDLE>(f.handle); }
inline std::intptr_t to_handle_value(HANDLE h) { return reinterpret_cast<std::intptr_t>(h); }

// The identity of the open file `h`: volume serial, file index, size, the
// last write and change times and the number of names. Returns 0 or an
// errno value.
int identity_from(HANDLE h, file_identity& identity);

// Closes the handle that keeps other programs from writing the data file
// while the program runs (taken with the folder's lock). Called just before
// a replace that the handle would keep from removing the old file.
void release_data_file_guard();

// Opens that handle again, where it is closed: 0 (also when there is no
// file named `name`), EBUSY when another program has the file open to
// write, or another errno value.
int take_data_file_guard(const char* name);

// The calls that put a new file in the old one's place, in one table so
// that a test can make any of them fail as Windows would. Each returns
// nonzero on success and sets the last error otherwise.
struct replace_calls {
  // Renames `source` over `target` with POSIX semantics (FileRenameInfoEx):
  // the old file may be open, with deletion shared, as the guard holds it.
  BOOL (*rename_posix)(const wchar_t* source, const wchar_t* target);
  // ReplaceFileW, with merge errors ignored and no backup.
  BOOL (*replace)(const wchar_t* target, const wchar_t* source);
  // MoveFileExW.
  BOOL (*move)(const wchar_t* source, const wchar_t* target, DWORD flags);
  // Set at the first refusal of rename_posix (an older Windows, a file
  // system without it): the later saves go to ReplaceFileW at once.
  bool posix_refused;
};

// The table the save uses: the system's calls unless a test changed them.
extern replace_calls replacing;

}  // namespace quillmark::platform
