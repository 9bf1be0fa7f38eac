#include "console/load.h"

#include <cerrno>
#include <string_view>

#include "console/output.h"
#include "console/texts.h"
#include "records/line_check.h"
#include "records/record_format.h"

namespace quillmark {
namespace {

// Names line `line_number` of the file and the text the save will write for
// it instead: `saved`, the record's line, or nothing for a piece that makes no
// record.
void tell_not_kept(std::FILE* err, int line_number, std::string_view saved) {
  char number[number_text_size];
  const char* end = format_number(number, number + sizeof number, line_number);
  put(err, texts::line_not_kept_prefix);
  put(err, std::string_view(number, static_cast<std::size_t>(end - number)));
  put(err, texts::line_not_kept);
  put_quoted(err, saved);
  put(err, "\n");
}

}  // namespace

void add_record_line(student_table& a, int& student_count, const char* text, std::FILE* err) {
  switch (append_line(a, student_count, text)) {
    case append_result::added:
      break;
    case append_result::added_name_cut:
      put(err, texts::name_cut);
      put_quoted(err, a[student_count - 1].name);
      put(err, "\n");
      break;
    case append_result::table_full:
      put(err, texts::table_full);
      break;
  }
}

int load_records(data_file& file, student_table& a, int& student_count, shared_line& line_buffer,
                 std::FILE* err, load_notes* notes) {
  if (file.stream == nullptr) return 0;
  errno = 0;          // so that a failed read is told by its own errno
  int next_line = 1;  // the number of the line the next piece belongs to
  int not_kept = 0;
  utf8_scan encoding;
  int length = 0;
  while (student_count < table_size && read_mode_line(file.stream, line_buffer, &length)) {
    // The parse rule sees the text up to a zero byte; the save must account
    // for every byte of the piece.
    const std::string_view piece(line_buffer, static_cast<std::size_t>(length));
    const std::string_view text(line_buffer);
    // The pieces of a long line share its number.
    const int line_number = next_line;
    if (piece.back() == '\n') ++next_line;
    encoding.feed(piece);
    if (is_blank_line(text)) {
      if (!is_blank_line(piece)) {
        tell_not_kept(err, line_number, "");
        ++not_kept;
      }
      continue;
    }
    add_record_line(a, student_count, line_buffer, err);
    const student& s = a[student_count - 1];
    if (!saves_as_written(piece, s)) {
      char saved[record_text_size];
      const char* end = format_record(saved, saved + sizeof saved, s);
      tell_not_kept(err, line_number,
                    std::string_view(saved, static_cast<std::size_t>(end - saved)));
      ++not_kept;
    }
  }
  if (notes != nullptr) notes->lines_not_kept = not_kept;
  if (const int error = note_tail(file)) return error;
  if (has_tail(file)) put(err, texts::overflow);
  if (encoding.looks_like_utf8()) put(err, texts::looks_utf8);
  return 0;
}

int load_data_file(const char* path, data_file& file, student_table& a, int& student_count,
                   shared_line& line_buffer, std::FILE* err, load_notes* notes) {
  if (notes != nullptr) *notes = load_notes{};
  if (const int error = open_data_file(path, file)) return error;
  return load_records(file, a, student_count, line_buffer, err, notes);
}

}  // namespace quillmark
