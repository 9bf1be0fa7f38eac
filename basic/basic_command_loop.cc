#include "basic/basic_command_loop.h"

#include "console/add_mode.h"
#include "console/keyword_modes.h"
#include "console/menu.h"

namespace quillmark {

void basic_command_loop(student_table& a, int& student_count, shared_line& line_buffer,
                        console io) {
  menu(io.out);
  while (read_command_line(io.in, line_buffer)) {
    if (line_buffer[0] == 'e') break;
    // As in the full edition, the second test looks at what add mode left.
    if (line_buffer[0] == 'a') add_mode(a, student_count, line_buffer, io);
    if (line_buffer[0] == 'b') change_mode(a, student_count, line_buffer, io);
  }
}

}  // namespace quillmark
