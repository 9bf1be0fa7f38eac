#include "console/menu.h"

#include "console/output.h"
#include "console/texts.h"

namespace quillmark {

void menu(std::FILE* out) { put(out, texts::menu); }

void menus(std::FILE* out, int times) { put_repeated(out, texts::menu, times); }

}  // namespace quillmark
