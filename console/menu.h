// The menu: six lines, the same in both editions.
#pragma once

#include <cstdio>

namespace quillmark {

// Prints the six menu lines.
void menu(std::FILE* out);

}  // namespace quillmark
