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
// the save puts its new file in the old one's place.
void release_data_file_guard();

}  // namespace quillmark::platform
