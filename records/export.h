// The export: the class written as a CSV table (records/csv.h) to a file of
// the user's choosing, as the save writes datain.txt: a new file beside it,
// put on disk, then renamed into its place.
#pragma once

#include "platform/data_folder.h"
#include "platform/file_system.h"
#include "records/class_book.h"
#include "records/data_file.h"

namespace quillmark {

enum class export_status {
  ok,
  reserved,     // the data file itself, its copy, or a name of a save's files
  folder,       // a folder
  link,         // a symbolic link (or another reparse point), never followed
  not_regular,  // a device, a FIFO or a socket
  held,         // open in another program that keeps it from being replaced
  failed,       // the system refused; `error` says why
};

struct export_result {
  export_status status = export_status::ok;
  int error = 0;  // the errno value, with export_status::failed
};

// Writes, through `fs`, the current records of `book` as a CSV table to `path`, a new file
// in its folder that replaces what the name held, with no owner, access list
// or attribute of the old one: the permissions a new file gets there. The
// data file, loaded as `loaded` from `data`, is never the one replaced, by
// its name or by another (a hard link, another spelling of its name). On
// failure `path` is as it was and no temporary file is left. A rename that
// another program's open file holds up is tried again as the save tries it.
export_result export_csv(const platform::file_system& fs, const char* path, const class_book& book,
                         const platform::data_folder& data, const data_file& loaded);

}  // namespace quillmark
