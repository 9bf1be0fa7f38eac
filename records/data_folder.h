// The folder that really holds the data file, found through links. It is
// held open for the whole run: its lock keeps a second run off the same
// file, and the save creates its new file in it and renames it there.
#pragma once

#include <limits.h>
#include <sys/types.h>

namespace quillmark {

// The temporary file of a save is the data file's name followed by this and
// six letters or digits: a name that no person gives a file, so a leftover of
// a killed run can be told from anything else in the folder.
inline constexpr const char saving_infix[] = ".saving-";

// The folder and the data file's name in it. Owns `fd`: it is opened by
// find_data_folder and kept until the process exits, which also ends the
// lock; close_data_folder closes it earlier.
struct data_folder {
  int fd = -1;                   // the folder; -1 when it could not be opened
  int open_error = 0;            // why `fd` is -1
  dev_t device = 0;              // the folder's identity, to see that a later look
  ino_t inode = 0;               // through the same links still lands here
  char name[NAME_MAX + 1] = {};  // the data file's name in the folder
  // The folder as a person finds it from the working folder: "" for the
  // working folder itself, otherwise ending in '/'.
  char shown[PATH_MAX] = {};
};

// Follows `path` through its symbolic links to the folder that holds the
// file they lead to, or would lead to: a missing file, or a link to one, is
// found in the folder it would be created in. Returns 0, or the errno of the
// step that failed; `folder.fd` is -1 then and `folder.open_error` says why.
int find_data_folder(const char* path, data_folder& folder);

// find_data_folder without opening the folder: only its identity and the
// name are found, and `folder.fd` stays -1. Three system calls where the
// data file lies in the working folder and is no link.
int look_up_data_folder(const char* path, data_folder& folder);

// True when `found` (by either of the two above) is the folder and name of
// `held`, which is open.
bool same_place(const data_folder& found, const data_folder& held);

void close_data_folder(data_folder& folder);

enum class lock_result {
  taken,      // this run is the only one on the file until it exits
  busy,       // another run holds it
  not_taken,  // the folder or its file system does not lock; go on without
};

// Takes the exclusive lock on the folder without waiting. No file is made;
// the kernel drops the lock when the process ends, however it ends.
lock_result lock_data_folder(const data_folder& folder);

// Removes the save's temporary files beside the data file (its name, then
// saving_infix and six letters or digits; regular files only) and calls
// `removed(context, name)` for each one removed. Only safe with the lock held.
void remove_leftovers(const data_folder& folder, void (*removed)(void* context, const char* name),
                      void* context);

// 0 when a new file can be created in the folder as far as its permissions
// and its file system tell; otherwise EACCES, EPERM or EROFS, or the errno
// that kept the folder from being opened.
int folder_write_error(const data_folder& folder);

}  // namespace quillmark
