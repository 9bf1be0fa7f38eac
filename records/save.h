// The save: datain.txt replaced with the current records, all or nothing,
// and only when it is still the file that was loaded.
#pragma once

#include <limits.h>

#include "records/data_file.h"
#include "records/data_folder.h"
#include "records/student_table.h"

namespace quillmark {

// Returned instead of an errno when the file that `path` leads to is no
// longer the loaded one as it was loaded: another file, a file where there
// was none, none where there was one, or the same file written to.
inline constexpr int file_changed = -2;

// What a save did, for the console to tell.
struct save_result {
  int error = 0;  // 0: saved; otherwise an errno or file_changed
  // After a success with keep_backup: the name of the copy of the old file
  // ("datain.txt.bak" in the usual case); "" when there was no old file.
  char backup[PATH_MAX] = {};
  // After a failure: the recovery file that took the records instead, or ""
  // when no place could take them.
  char recovery[PATH_MAX] = {};
  // After a failure: true when the bytes beyond the table could still be
  // copied from the loaded file, which nobody changed (the recovery file
  // holds them then, and so must any other copy of the records).
  bool tail_intact = false;
};

// Replaces the data file that `path` leads to, in `folder`, with the current
// records, followed by the bytes beyond the table that `loaded` still holds.
// The file is replaced only when `path` still leads to `folder` and to the
// loaded file, unchanged. The new content goes to a temporary file in the
// folder, gets the old file's owner, group (where the system allows) and
// permission bits, is flushed to disk and renamed over the old one. With
// `keep_backup`, a copy of the old file is first made beside it under its
// name and ".bak" (replacing an older copy); if the copy cannot be made, the
// save fails.
// On failure the old file is untouched, no temporary file is left, and the
// records are written to a new file of mode 0600, "datain.txt.unsaved-" and
// six letters or digits in the working folder, or else in /tmp.
save_result save_data_file(const char* path, const data_folder& folder, const student_table& a,
                           int student_count, const data_file& loaded, bool keep_backup);

// Writes what a failed save would have written: the records, with the bytes
// beyond the table only when `tail_intact`. Returns 0 or an errno.
int write_unsaved(std::FILE* out, const student_table& a, int student_count,
                  const data_file& loaded, bool tail_intact);

}  // namespace quillmark
