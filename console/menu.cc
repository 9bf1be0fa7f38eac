#include "console/modes.h"
#include "console/texts.h"
#include "records/output.h"

namespace quillmark {

void menu(std::FILE* out) { put(out, texts::menu); }

}  // namespace quillmark
