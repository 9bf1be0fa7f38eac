// Change and delete mode: the two dialogues steered by the keyword lines
// 姓名 (name) and 学号 (number).
#include "console/keyword_modes.h"

#include <cstdint>
#include <string_view>

#include "console/line_reads.h"
#include "console/output.h"
#include "console/texts.h"
#include "console/warnings.h"
#include "records/record_format.h"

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

// Tells `err` when a change or a deletion reached no current record, naming
// `key`, the name or number typed, or more than one, counting them.
void tell_matches(output_stream& err, int current, std::string_view not_found, std::string_view key,
                  std::string_view many) {
  if (current == 1) return;
  if (current == 0) {
    put(err, not_found);
    put_quoted(err, key);
    put(err, "\n");
    return;
  }
  put(err, texts::matched_prefix);
  put_number(err, current);
  put(err, many);
}

// The decimal text of a number typed, for tell_matches.
struct number_text {
  explicit number_text(std::int32_t value)
      : length(
            static_cast<std::size_t>(format_number(bytes, bytes + sizeof bytes, value) - bytes)) {}
  std::string_view view() const { return {bytes, length}; }

  char bytes[number_text_size];
  std::size_t length;
};

// Reads a number after a keyword line. True when one was read; a read that
// failed on what was typed tells `err` so with `not_read`, one that found the
// end of input says nothing.
bool read_number_or_tell(console io, std::int32_t& value, std::string_view not_read) {
  switch (read_number(io.in, value)) {
    case number_read::read:
      return true;
    case number_read::failed:
      put(io.err, not_read);
      return false;
    case number_read::ended:
      return false;
  }
  return false;
}

}  // namespace

void change_mode(class_book& book, console io) {
  shared_line& line_buffer = book.line_buffer;
  put(io.out, texts::change_prompt);
  keyword_dialogue(
      line_buffer, io, texts::change_name_prompt, texts::change_number_prompt,
      [&] {
        std::int32_t score;
        if (!read_word(io.in, line_buffer) ||
            !read_number_or_tell(io, score, texts::change_name_unread))
          return;
        // Deleted records that match get the score too, but are not counted.
        const int current = book.change_score_named(line_buffer, score);
        if (current != 1)
          tell_matches(io.err, current, texts::change_not_found, line_buffer,
                       texts::matched_changed);
        if (current > 0) warn_if_unusual_score(io.err, score);
      },
      [&] {
        std::int32_t number, score;
        if (!read_number_or_tell(io, number, texts::change_number_unread) ||
            !read_number_or_tell(io, score, texts::change_number_unread))
          return;
        const int current = book.change_score_numbered(number, score);
        // The text of the number only when there is something to tell.
        if (current != 1)
          tell_matches(io.err, current, texts::change_not_found, number_text(number).view(),
                       texts::matched_changed);
        if (current > 0) warn_if_unusual_score(io.err, score);
      });
  put(io.out, texts::change_done);
}

void delete_mode(class_book& book, console io) {
  shared_line& line_buffer = book.line_buffer;
  put(io.out, texts::delete_prompt);
  keyword_dialogue(
      line_buffer, io, texts::delete_name_prompt, texts::delete_number_prompt,
      [&] {
        if (!read_word(io.in, line_buffer)) return;
        const int current = book.delete_named(line_buffer);
        if (current != 1)
          tell_matches(io.err, current, texts::delete_not_found, line_buffer,
                       texts::matched_deleted);
      },
      [&] {
        std::int32_t number;
        if (!read_number_or_tell(io, number, texts::delete_number_unread)) return;
        const int current = book.delete_numbered(number);
        // The text of the number only when there is something to tell.
        if (current != 1)
          tell_matches(io.err, current, texts::delete_not_found, number_text(number).view(),
                       texts::matched_deleted);
      });
  put(io.out, texts::delete_done);
}

}  // namespace quillmark
