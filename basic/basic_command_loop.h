// The basic edition's command loop.
#pragma once

#include "console/console.h"
#include "records/class_book.h"

namespace quillmark {

// The menu once, then "a" and "b" until "e" or the end of input; every other
// command line is passed over in silence.
void basic_command_loop(class_book& book, console io);

}  // namespace quillmark
