// The file operations of the save: a new file made beside the old one, given
// the old one's attributes, written and put on disk, then put in its place
// in one step.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/data_file.h"
#include "platform/data_folder.h"

namespace quillmark::platform {

// The file that the data file's name holds in its folder, looked at without
// following a link, and what the new file takes over from it.
struct old_file {
  file_identity identity;  // identity.exists false: there is none
  std::uint32_t mode = 0;  // permission bits
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
};

// Looks at the data file's name in the held folder. Returns 0 (also when
// there is no such file) or an errno value.
int look_at_name(const data_folder& folder, old_file& old);

// The identity of the file that `path` leads to, found as an open would find
// it, links and all. Returns 0 (also when there is none) or an errno value.
int look_at_path(const char* path, file_identity& identity);

// Creates a new file, `prefix` and six letters or digits, that no one else
// can have opened: in the held folder, or, with `folder` null, relative to
// the working folder. Write-only, mode 0600. Its name goes to `name`.
// Returns 0 or an errno value.
int create_new_file(const data_folder* folder, const char* prefix, char (&name)[path_capacity],
                    file& f);

// Gives the new file the old file's owner, group (where the system lets
// this user), permission bits and extended attributes, access lists
// included, or, with no old file, the bits that creating it afresh would
// give. An attribute that the file system cannot take is passed to
// dropped(context, name) and the rest go on; a failure to copy an access
// list fails, since the file would be open to more than before. Returns 0
// or an errno value.
int take_attributes(const data_folder& folder, file f, const old_file& old,
                    void (*dropped)(void* context, const char* name), void* context);

// Gives a recovery file permission for its owner only.
int make_private(file f);

// Puts the file's content on disk. Returns 0 or an errno value.
int sync_file(file f);

// Opens the data file's name in the held folder for reading, not through a
// link. Returns 0 or an errno value.
int open_old(const data_folder& folder, file& f);

// Renames `temporary` over the data file in the held folder; where there was
// no old file, only if there still is none (EEXIST otherwise). One attempt.
// Returns 0 or an errno value.
int put_in_place(const data_folder& folder, const char* temporary, bool old_exists);

// Renames `from` to `to` in the held folder, replacing `to`. One attempt.
// Returns 0 or an errno value.
int rename_in_folder(const data_folder& folder, const char* from, const char* to);

// Removes `name` from the held folder, or, with `folder` null, the working
// folder. Returns 0 or an errno value.
int remove_file(const data_folder* folder, const char* name);

// Makes the renames in the folder outlive a crash. Returns 0 or an errno
// value.
int sync_folder(const data_folder& folder);

// The folder for a recovery file when the working folder takes none, with
// its final separator: on Linux the one TMPDIR names, or "/tmp/"; on Windows
// the one GetTempPath gives.
const char* temporary_folder();

// True when `error`, from renaming onto, replacing or removing `target`, is
// one that another program holding the file for a moment causes, so that a
// short wait may mend it.
bool worth_retrying(const char* target, int error);

// How many times the save tries such a step again, waiting a little longer
// before each try: 0 where the system gives no such errors.
int step_retries();

// Waits `milliseconds`.
void pause_for(int milliseconds);

}  // namespace quillmark::platform
