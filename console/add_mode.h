// Add mode, command "a": typed lines become records.
#pragma once

#include "console/console.h"
#include "console/line_reads.h"
#include "records/student_table.h"

namespace quillmark {

// Appends every typed line as a record until the ESC line or the end of
// input. A full table refuses the line with a warning and the mode goes on.
void add_mode(student_table& a, int& student_count, shared_line& line_buffer, console io);

}  // namespace quillmark
