// Change and delete mode: the two dialogues steered by the keyword lines
// 姓名 (name) and 学号 (number).
#include "console/keyword_modes.h"

#include <cstdint>
#include <string_view>

#include "console/output.h"
#include "console/texts.h"
#include "records/student_index.h"

namespace quillmark {
namespace {

// Reads mode lines until the ESC line or the end of input. After the keyword
// line 姓名 it prints `name_prompt` and runs by_name; after 学号,
// `number_prompt` and by_number. Any other line is ignored. The formatted
// reads of the branches leave the rest of their line unread, and the next
// mode line read takes it like any other.
template <class ByName, class ByNumber>
void keyword_dialogue(shared_line& line_buffer, console io, std::string_view name_prompt,
                      std::string_view number_prompt, ByName by_name, ByNumber by_number) {
  while (read_mode_line(io.in, line_buffer) && !holds(line_buffer, texts::esc_line)) {
    if (holds(line_buffer, texts::name_keyword)) {
      put(io.out, name_prompt);
      by_name();
    } else if (holds(line_buffer, texts::number_keyword)) {
      put(io.out, number_prompt);
      by_number();
    }
  }
}

}  // namespace

void change_mode(student_table& a, int student_count, shared_line& line_buffer, console io) {
  put(io.out, texts::change_prompt);
  keyword_dialogue(
      line_buffer, io, texts::change_name_prompt, texts::change_number_prompt,
      [&] {
        std::int32_t score;
        if (read_word(io.in, line_buffer) && read_number(io.in, score))
          for_each_named(a, student_count, line_buffer, [score](student& s) { s.score = score; });
      },
      [&] {
        std::int32_t number, score;
        if (read_number(io.in, number) && read_number(io.in, score))
          for_each_numbered(a, student_count, number, [score](student& s) { s.score = score; });
      });
  put(io.out, texts::change_done);
}

void delete_mode(student_table& a, int student_count, shared_line& line_buffer, console io) {
  put(io.out, texts::delete_prompt);
  keyword_dialogue(
      line_buffer, io, texts::delete_name_prompt, texts::delete_number_prompt,
      [&] {
        if (read_word(io.in, line_buffer))
          for_each_named(a, student_count, line_buffer, [](student& s) { s.active = 0; });
      },
      [&] {
        std::int32_t number;
        if (read_number(io.in, number))
          for_each_numbered(a, student_count, number, [](student& s) { s.active = 0; });
      });
  put(io.out, texts::delete_done);
}

}  // namespace quillmark
