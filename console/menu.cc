/*
 * Writes the menu text unchanged to the caller's stream, adding no line break.
 */
#include "console/menu.h"

#include "console/output.h"
#include "console/texts.h"

namespace quillmark {

void menu(output_stream& out) { put(out, texts::menu); }

}  // namespace quillmark
