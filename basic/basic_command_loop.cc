#include "basic/basic_command_loop.h"

#include "console/add_mode.h"
#include "console/keyword_modes.h"
#include "console/line_reads.h"
#include "console/menu.h"
#include "console/output.h"
#include "console/texts.h"

namespace quillmark {

void basic_command_loop(class_book& book, console io) {
  const shared_line& line_buffer = book.line_buffer;
  menu(io.out);
  while (read_command_line(io.in, book.line_buffer)) {
    if (line_buffer[0] == 'e') break;
    // The menu lists the report and deleting, which only the full edition
    // carries out.
    if (line_buffer[0] == 'c' || line_buffer[0] == 'd') put(io.err, texts::basic_add_change_only);
    // As in the full edition, the second test looks at what add mode left.
    if (line_buffer[0] == 'a') add_mode(book, io);
    if (line_buffer[0] == 'b') change_mode(book, io);
  }
}

}  // namespace quillmark
