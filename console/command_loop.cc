#include "console/command_loop.h"

#include "console/add_mode.h"
#include "console/grade_report.h"
#include "console/keyword_modes.h"
#include "console/menu.h"

namespace quillmark {

void command_loop(student_table& a, int& student_count, shared_line& line_buffer, console io) {
  menu(io.out);
  for (;;) {
    // Lines that start with none of a to e only bring the menu back; those
    // that are read ahead are taken together.
    if (const int plain = read_plain_command_lines(io.in, line_buffer, 'a', 'e'); plain > 0)
      menus(io.out, plain);
    if (!read_command_line(io.in, line_buffer)) break;
    if (line_buffer[0] == 'e') break;
    // Separate tests on the shared buffer, not one choice: a mode leaves its
    // last line in the buffer. One that ends on the ESC line leaves "ESC",
    // which no later test matches; one that ends at the end of input leaves
    // whatever was typed last, and the tests below look at that.
    if (line_buffer[0] == 'a') add_mode(a, student_count, line_buffer, io);
    if (line_buffer[0] == 'b') change_mode(a, student_count, line_buffer, io);
    if (line_buffer[0] == 'c') grade_report(a, student_count, io.out);
    if (line_buffer[0] == 'd') delete_mode(a, student_count, line_buffer, io);
    menu(io.out);
  }
}

}  // namespace quillmark
