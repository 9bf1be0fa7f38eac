// The save: datain.txt replaced with the current records, all or nothing,
// and only when it is still the file that was loaded.
#pragma once

#include <cstddef>

#include "platform/data_folder.h"
#include "platform/file_system.h"
#include "records/bytes.h"
#include "records/class_book.h"
#include "records/data_file.h"

namespace quillmark {

// What a save did, for the console to tell.
struct save_result {
  file_result outcome;  // ok, changed or failed
  // After a success with keep_backup: the name of the copy of the old file
  // ("datain.txt.bak" in the usual case); "" when there was no old file.
  char backup[platform::path_capacity] = {};
  // After a failure: the recovery file that took the records instead, or ""
  // when no place could take them.
  char recovery[platform::path_capacity] = {};
  // After a failure: true when the bytes beyond the table could still be
  // copied from the loaded file, which nobody changed (the recovery file
  // holds them then, and so must any other copy of the records).
  bool tail_intact = false;
  // The extended attributes of the old file that the new one could not
  // take, each name followed by a zero byte; names that do not fit are left
  // out.
  char dropped_attributes[1024] = {};
  std::size_t dropped_size = 0;  // bytes of dropped_attributes in use
};

// Asked when the old file is still held by another program that keeps it
// from being replaced after the retries: ask(context) is true when the save
// should check the file again and try once more, false to give up. No `ask`:
// give up at once.
struct held_answer {
  bool (*ask)(void* context) = nullptr;
  void* context = nullptr;
};

// Replaces, through `fs`, the data file that `path` leads to, in `folder`, with the current
// records, followed by the bytes beyond the table that `loaded` still holds.
// The file is replaced only when `path` still leads to `folder` and to the
// loaded file, unchanged. The new content goes to a temporary file in the
// folder, gets the old file's owner, group (where the system allows) and
// permission bits, is flushed to disk and renamed over the old one; a rename
// or removal that another program's open file holds up is tried again for a
// while. With
// `keep_backup`, a copy of the old file is first made beside it under its
// name and ".bak" (replacing an older copy); if the copy cannot be made, the
// save fails.
// On failure the old file is untouched, no temporary file is left, and the
// records are written to a new file of mode 0600, "datain.txt.unsaved-" and
// six letters or digits in the working folder, or else in the system's
// temporary folder. While another program holds the old file open, `held`
// decides between another try and that failure.
void save_data_file(const platform::file_system& fs, const char* path,
                    const platform::data_folder& folder, const class_book& book,
                    const data_file& loaded, bool keep_backup, save_result& result,
                    held_answer held = {});

// Removes, through `fs`, what killed saves left in the held folder: regular
// files of this user's named after the data file, the saving infix and six
// letters or digits. Calls removed(context, name) for each. Only safe with
// the folder's lock held.
void remove_leftovers(const platform::file_system& fs, const platform::data_folder& folder,
                      void (*removed)(void* context, const char* name), void* context);

// Writes what a failed save would have written to `sink`: the records, with
// the bytes beyond the table only when `tail_intact`. Returns 0 or an errno
// value.
int write_unsaved(byte_sink sink, const class_book& book, const data_file& loaded,
                  bool tail_intact);

}  // namespace quillmark
