#include "console/texts.h"
#include "console/modes.h"
#include "records/output.h"

namespace quillmark {

void menu(std::FILE* out) { put(out, texts::menu); }

}  // namespace quillmark
