// The save: datain.txt replaced with the current records, all or nothing.
#pragma once

#include "records/data_file.h"
#include "records/student_table.h"

namespace quillmark {

// Replaces the data file at `path` with the current records, followed by the
// bytes beyond the table that `loaded` still holds: the new content goes to a
// temporary file beside it, which is flushed to disk and renamed over the old
// one, keeping the old file's permission bits. A symbolic link is kept and its
// target replaced. Returns 0, or the errno of the step that failed; then the
// old file is untouched and no temporary file is left.
int save_data_file(const char* path, const student_table& a, int student_count,
                   const data_file& loaded);

}  // namespace quillmark
