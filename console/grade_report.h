// The grade report, command "c".
#pragma once

#include <cstdio>

#include "records/student_table.h"

namespace quillmark {

// Prints the current records by score band, the class statistics and
// everyone's rank, and stores each rank in its record. Reads nothing.
void grade_report(student_table& a, int student_count, std::FILE* out);

}  // namespace quillmark
