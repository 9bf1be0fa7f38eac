// The basic edition's command loop.
#pragma once

#include "console/console.h"
#include "records/class_book.h"

namespace quillmark {

// The menu once, then "a" and "b" until "e" or the end of input; a command
// line that begins with "c" or "d" gets a word on the error stream that this
// edition has neither, every other is passed over in silence.
void basic_command_loop(class_book& book, console io);

}  // namespace quillmark
