// Change and delete mode: the two dialogues steered by the keyword lines
// 姓名 (name) and 学号 (number).
#include "console/keyword_modes.h"

#include <cstdint>
#include <string_view>

#include "console/line_reads.h"
#include "console/output.h"
#include "console/standard_streams.h"
#include "console/texts.h"
#include "console/warnings.h"
#include "records/line_check.h"
#include "records/record_format.h"

namespace quillmark {
namespace {

// A whole line of change or delete mode that is no keyword line: a line
// meant to end the mode gets the hint at ESC, any other that is not blank
// the hint at the keywords.
void hint_at_keywords(const shared_line& line_buffer, std::size_t length, output_stream& err) {
  std::string_view line(line_buffer, length);
  if (is_blank_line(line)) return;
  if (line.back() == '\n') line.remove_suffix(1);
  put(err, is_mistyped_esc(line) ? texts::esc_hint : texts::keyword_first);
}

// Reads mode lines until the ESC line or the end of input. After the keyword
// line 姓名 it prints `name_prompt` and runs by_name; after 学号,
// `number_prompt` and by_number. Any other line is passed over, with a hint
// when it is a whole line that is not blank. The formatted reads of the
// branches leave the rest of their line unread, and the next mode line read
// takes it like any other, without a hint.
template <class ByName, class ByNumber>
void keyword_dialogue(shared_line& line_buffer, console io, std::string_view name_prompt,
                      std::string_view number_prompt, ByName by_name, ByNumber by_number) {
  // The command line was read with its line break.
  bool whole_line = true;
  int length = 0;
  reading_mode_lines(true);
  while (read_mode_line(io.in, line_buffer, &length) && !holds(line_buffer, texts::esc_line)) {
    const bool began_a_line = whole_line;
    whole_line = line_buffer[length - 1] == '\n';
    if (holds(line_buffer, texts::name_keyword)) {
      put(io.out, name_prompt);
      by_name();
      whole_line = false;
    } else if (holds(line_buffer, texts::number_keyword)) {
      put(io.out, number_prompt);
      by_number();
      whole_line = false;
    } else if (began_a_line) {
      hint_at_keywords(line_buffer, static_cast<std::size_t>(length), io.err);
    }
  }
  reading_mode_lines(false);
}

// Tells `err` when a change or a deletion reached no current record, naming
// `key`, the name or number typed, or more than one, counting them.
void tell_matches(output_stream& err, int current, std::string_view not_found, std::string_view key,
                  std::string_view many) {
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
bool read_number_or_tell(console io, std::int32_t& value, std::string_view not_read,
                         number_form* form = nullptr) {
  switch (read_number(io.in, value, form)) {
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

// Names the one current record that a change or a deletion reached.
void tell_the_one(output_stream& err, std::string_view what, const student& s) {
  char text[record_text_size];
  const char* end = format_record(text, text + sizeof text, s);
  put(err, what);
  put_quoted(err, std::string_view(text, static_cast<std::size_t>(end - text)));
  put(err, "\n");
}

}  // namespace

void change_mode(class_book& book, console io) {
  shared_line& line_buffer = book.line_buffer;
  // After the record a change reached, or how many: the new score's range
  // and its saved form, when it reached a current record.
  const auto tell_new_score = [&](int current, std::int32_t score, number_form form) {
    if (current == 0) return;
    warn_if_unusual_score(io.err, score);
    note_if_saved_otherwise(io.err, texts::score_out_of_range_prefix, form, score);
  };
  put(io.out, texts::change_prompt);
  keyword_dialogue(
      line_buffer, io, texts::change_name_prompt, texts::change_number_prompt,
      [&] {
        std::int32_t score;
        number_form form;
        if (!read_word(io.in, line_buffer) ||
            !read_number_or_tell(io, score, texts::change_name_unread, &form))
          return;
        // Deleted records that match get the score too, but are not counted.
        int slot = -1;
        const int current = book.change_score_named(line_buffer, score, &slot);
        if (current == 1)
          tell_the_one(io.err, texts::changed_one, book[slot]);
        else
          tell_matches(io.err, current, texts::change_not_found, line_buffer,
                       texts::matched_changed);
        tell_new_score(current, score, form);
      },
      [&] {
        std::int32_t number, score;
        number_form form;
        if (!read_number_or_tell(io, number, texts::change_number_unread) ||
            !read_number_or_tell(io, score, texts::change_number_unread, &form))
          return;
        int slot = -1;
        const int current = book.change_score_numbered(number, score, &slot);
        if (current == 1)
          tell_the_one(io.err, texts::changed_one, book[slot]);
        else
          tell_matches(io.err, current, texts::change_not_found, number_text(number).view(),
                       texts::matched_changed);
        tell_new_score(current, score, form);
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
        int slot = -1;
        const int current = book.delete_named(line_buffer, &slot);
        if (current == 1)
          tell_the_one(io.err, texts::deleted_one, book[slot]);
        else
          tell_matches(io.err, current, texts::delete_not_found, line_buffer,
                       texts::matched_deleted);
      },
      [&] {
        std::int32_t number;
        if (!read_number_or_tell(io, number, texts::delete_number_unread)) return;
        int slot = -1;
        const int current = book.delete_numbered(number, &slot);
        if (current == 1)
          tell_the_one(io.err, texts::deleted_one, book[slot]);
        else
          tell_matches(io.err, current, texts::delete_not_found, number_text(number).view(),
                       texts::matched_deleted);
      });
  put(io.out, texts::delete_done);
}

}  // namespace quillmark
