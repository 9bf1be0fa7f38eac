#include "console/add_mode.h"

#include <string_view>

#include "console/line_reads.h"
#include "console/load.h"
#include "console/output.h"
#include "console/standard_streams.h"
#include "console/texts.h"
#include "console/warnings.h"
#include "records/line_check.h"
#include "records/number.h"

namespace quillmark {
namespace {

// Tells `err` why a typed line is not a whole record, and returns true then.
bool refuse_incomplete(const char* text, output_stream& err) {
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
  std::string_view line(text);
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (is_mistyped_esc(line)) put(err, texts::esc_hint);
  if (holds_full_width(line)) put(err, texts::half_width_hint);
  return true;
}

// The word of `line` after `skipped` others, words being parted by white
// space.
std::string_view word_after(std::string_view line, int skipped) {
  std::size_t at = 0;
  for (int word = 0;; ++word) {
    while (at < line.size() && is_space(static_cast<unsigned char>(line[at]))) ++at;
    const std::size_t start = at;
    while (at < line.size() && !is_space(static_cast<unsigned char>(line[at]))) ++at;
    if (word == skipped) return std::string_view(line.data() + start, at - start);
  }
}

// After the record of `line` was added as `s`: the score's range, then the
// number and the score typed in another form than the one they are saved in.
void tell_about_added(const char* line, const student& s, output_stream& err) {
  warn_if_unusual_score(err, s.score);
  const std::string_view text(line);
  note_if_saved_otherwise(err, texts::number_note_prefix, form_of(word_after(text, 1)), s.number);
  note_if_saved_otherwise(err, texts::score_out_of_range_prefix, form_of(word_after(text, 2)),
                          s.score);
}

}  // namespace

void add_mode(class_book& book, console io) {
  shared_line& line_buffer = book.line_buffer;
  put(io.out, texts::add_prompt);
  reading_mode_lines(true);
  while (read_mode_line(io.in, line_buffer) && !holds(line_buffer, texts::esc_line)) {
    // A blank line is passed over without a word; a full table refuses any
    // other line before it is looked at.
    if (is_blank_line(line_buffer)) continue;
    if (book.count() < table_size && refuse_incomplete(line_buffer, io.err)) continue;
    const int before = book.count();
    add_record_line(book, line_buffer, io.err);
    if (book.count() > before) tell_about_added(line_buffer, book[before], io.err);
  }
  reading_mode_lines(false);
}

}  // namespace quillmark
