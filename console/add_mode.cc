#include "console/add_mode.h"

#include "console/load.h"
#include "console/output.h"
#include "console/texts.h"

namespace quillmark {

void add_mode(student_table& a, int& student_count, shared_line& line_buffer, console io) {
  put(io.out, texts::add_prompt);
  while (read_mode_line(io.in, line_buffer) && !holds(line_buffer, texts::esc_line))
    add_record_line(a, student_count, line_buffer, io.err);
}

}  // namespace quillmark
