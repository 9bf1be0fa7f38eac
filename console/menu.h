// The menu: six lines, the same in both editions.
#pragma once

#include <cstdio>

namespace quillmark {

// Prints the six menu lines.
void menu(std::FILE* out);

// Prints them `times` times over.
void menus(std::FILE* out, int times);

}  // namespace quillmark
