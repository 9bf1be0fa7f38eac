// The basic edition's command loop.
#pragma once

#include "console/console.h"
#include "console/line_reads.h"
#include "records/student_table.h"

namespace quillmark {

// The menu once, then "a" and "b" until "e" or the end of input; every other
// command line is passed over in silence.
void basic_command_loop(student_table& a, int& student_count, shared_line& line_buffer, console io);

}  // namespace quillmark
