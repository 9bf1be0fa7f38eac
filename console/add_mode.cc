#include "console/add_mode.h"

#include <string_view>

#include "console/load.h"
#include "console/output.h"
#include "console/texts.h"
#include "records/line_check.h"

namespace quillmark {
namespace {

// Tells `err` why a typed line is not a whole record, and returns true then.
bool refuse_incomplete(const char* text, std::FILE* err) {
  std::string_view why;
  switch (check_record_line(text)) {
    case line_check::complete:
      return false;
    case line_check::bad_name:
      why = texts::bad_name;
      break;
    case line_check::not_three_words:
      why = texts::not_a_record;
      break;
    case line_check::out_of_range:
      why = texts::out_of_range;
      break;
  }
  put(err, why);
  put_quoted(err, text);
  put(err, "\n");
  return true;
}

}  // namespace

void add_mode(student_table& a, int& student_count, shared_line& line_buffer, console io) {
  put(io.out, texts::add_prompt);
  while (read_mode_line(io.in, line_buffer) && !holds(line_buffer, texts::esc_line)) {
    // A blank line is passed over without a word; a full table refuses any
    // other line before it is looked at.
    if (is_blank_line(line_buffer)) continue;
    if (student_count < table_size && refuse_incomplete(line_buffer, io.err)) continue;
    add_record_line(a, student_count, line_buffer, io.err);
  }
}

}  // namespace quillmark
