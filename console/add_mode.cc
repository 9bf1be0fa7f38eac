#include "console/modes.h"
#include "console/texts.h"
#include "records/data_file.h"
#include "records/output.h"

namespace quillmark {

void add_mode(student_table& a, int& student_count, line& line_buffer, console io) {
  put(io.out, texts::add_prompt);
  while (read_mode_line(io.in, line_buffer) && !holds(line_buffer, texts::esc_line))
    append_and_warn(a, student_count, line_buffer, io.err);
}

}  // namespace quillmark
