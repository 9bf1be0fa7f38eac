// The full edition's command loop.
#pragma once

#include "console/console.h"
#include "records/class_book.h"

namespace quillmark {

// The menu, then one command line at a time until "e" or the end of input,
// the menu again after each.
void command_loop(class_book& book, console io);

}  // namespace quillmark
