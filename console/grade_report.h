// The grade report, command "c".
#pragma once

#include "console/streams.h"
#include "records/class_book.h"

namespace quillmark {

// Prints the current records by score band, the class statistics and
// everyone's rank, and stores each rank in its record. Reads nothing.
void grade_report(class_book& book, output_stream& out);

}  // namespace quillmark
