#include "console/command_loop.h"

#include "console/add_mode.h"
#include "console/grade_report.h"
#include "console/keyword_modes.h"
#include "console/line_reads.h"
#include "console/menu.h"

namespace quillmark {

void command_loop(class_book& book, console io) {
  const shared_line& line_buffer = book.line_buffer;
  menu(io.out);
  while (read_command_line(io.in, book.line_buffer)) {
    if (line_buffer[0] == 'e') break;
    // Separate tests on the shared buffer, not one choice: a mode leaves its
    // last line in the buffer. One that ends on the ESC line leaves "ESC",
    // which no later test matches; one that ends at the end of input leaves
    // whatever was typed last, and the tests below look at that. A line
    // that starts with none of the four letters runs none of them.
    if (static_cast<unsigned char>(line_buffer[0] - 'a') <= 'd' - 'a') {
      if (line_buffer[0] == 'a') add_mode(book, io);
      if (line_buffer[0] == 'b') change_mode(book, io);
      if (line_buffer[0] == 'c') grade_report(book, io.out);
      if (line_buffer[0] == 'd') delete_mode(book, io);
    }
    menu(io.out);
  }
}

}  // namespace quillmark
