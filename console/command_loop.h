// The full edition's command loop.
#pragma once

#include "console/console.h"
#include "console/line_reads.h"
#include "records/student_table.h"

namespace quillmark {

// The menu, then one command line at a time until "e" or the end of input,
// the menu again after each.
void command_loop(student_table& a, int& student_count, shared_line& line_buffer, console io);

}  // namespace quillmark
