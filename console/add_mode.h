// Add mode, command "a": typed lines become records.
#pragma once

#include "console/console.h"
#include "console/line_reads.h"
#include "records/student_table.h"

namespace quillmark {

// Appends every typed line that is a whole record (a name, then two
// integers) until the ESC line or the end of input. A line of white space is
// passed over; a full table or an incomplete line is refused with a warning,
// and the mode goes on.
void add_mode(student_table& a, int& student_count, shared_line& line_buffer, console io);

}  // namespace quillmark
