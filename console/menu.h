// The menu: six lines, the same in both editions.
#pragma once

#include "console/streams.h"

namespace quillmark {

// Prints the six menu lines.
void menu(output_stream& out);

}  // namespace quillmark
