// The folder that really holds the data file, found through links. It is
// held open for the whole run: its lock keeps a second run off the same
// file, and the save creates its new file in it and renames it there.
#pragma once

#include <cstdint>

namespace quillmark::platform {

inline constexpr int name_capacity = 256;   // a file's name in its folder, with its zero byte
inline constexpr int path_capacity = 4096;  // a path, with its zero byte

// The temporary file of a save is the data file's name followed by this and
// six letters or digits: a name that no person gives a file, so a leftover of
// a killed run can be told from anything else in the folder.
inline constexpr const char saving_infix[] = ".saving-";

// The folder and the data file's name in it. Owns `handle`: it is opened by
// find_data_folder and kept until the process exits, which also ends the
// lock.
struct data_folder {
  std::intptr_t handle = -1;  // the folder; -1 when it could not be opened
  int open_error = 0;         // why `handle` is -1
  // The walk met a link that another user planted in a shared folder; such
  // a link is not followed, and the run must not touch what it leads to.
  bool planted_link = false;
  std::uint64_t device = 0;       // the folder's identity, to see that a later look
  std::uint64_t index = 0;        // through the same links still lands here
  char name[name_capacity] = {};  // the data file's name in the folder
  // The folder as a person finds it from the working folder: "" for the
  // working folder itself, otherwise ending in '/'.
  char shown[path_capacity] = {};
};

// Follows `path` through its links to the folder that holds the file they
// lead to, or would lead to: a missing file, or a link to one, is found in
// the folder it would be created in. Returns 0, or the errno value of the
// step that failed; `folder.handle` is -1 then and `folder.open_error` says
// why.
int find_data_folder(const char* path, data_folder& folder);

// True when `path`, followed through its links again now, still leads to
// the held folder and to the same name in it. Returns 0 or an errno value.
int still_leads_to(const char* path, const data_folder& held, bool& same);

enum class lock_outcome {
  taken,      // this run is the only one on the file until it exits
  busy,       // another run holds it
  not_taken,  // the folder or its file system does not lock; go on without
};

// Takes the exclusive lock on the folder's data file without waiting, through
// the folder, or through the file where the folder cannot be locked. No
// file is made; the system drops the lock when the process ends, however it
// ends.
lock_outcome lock_data_folder(const data_folder& folder);

// One entry of the held folder, as the listing gives it.
struct folder_entry {
  const char* name = nullptr;  // valid only during the call that gives it
  bool regular = false;        // a regular file, looked at without following a link
  bool owned = false;          // owned by the user running the program
};

// Calls each(context, entry) for every entry of the held folder whose name
// begins with `prefix`: its name, whether it is a regular file (not followed
// through a link) and whether the user running the program owns it. Only
// those entries are looked at. Returns 0 or an errno value.
int list_folder(const data_folder& folder, const char* prefix,
                void (*each)(void* context, const folder_entry& entry), void* context);

// 0 when the data file can be saved in the folder as far as its permissions
// and its file system tell; otherwise EACCES, EPERM or EROFS, or the errno
// value that kept the folder from being opened.
int folder_write_error(const data_folder& folder);

// True when the data file carries the read-only attribute of Windows, which
// no save can replace; Linux has none (a file without write permission is
// replaced like any other).
bool has_read_only_attribute(const data_folder& folder);

// True when another program has the data file open without letting it be
// deleted, as a C program's fopen does on Windows, so that no save can
// replace it while it stays open: found by opening it for deletion, and
// closing that at once. Linux has no such sharing.
bool is_held_open(const data_folder& folder);

}  // namespace quillmark::platform
