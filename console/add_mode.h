// Add mode, command "a": typed lines become records.
#pragma once

#include "console/console.h"
#include "records/class_book.h"

namespace quillmark {

// Appends every typed line that is a whole record (a name, then two
// integers) until the ESC line or the end of input. A line of white space is
// passed over; a full table or an incomplete line is refused with a warning,
// and the mode goes on.
void add_mode(class_book& book, console io);

}  // namespace quillmark
