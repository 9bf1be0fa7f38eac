#include "console/load.h"

#include <string_view>

#include "console/line_reads.h"
#include "console/output.h"
#include "console/texts.h"
#include "records/line_check.h"
#include "records/number.h"
#include "records/record_format.h"

namespace quillmark {
namespace {

// Names line `line_number` of the file and the text the save will write for
// it instead: `saved`, the record's line, or nothing for a piece that makes no
// record.
void tell_not_kept(output_stream& err, int line_number, std::string_view saved) {
  put(err, texts::line_not_kept_prefix);
  put_number(err, line_number);
  put(err, texts::line_not_kept);
  put_quoted(err, saved);
  put(err, "\n");
}

}  // namespace

void add_record_line(class_book& book, const char* text, output_stream& err) {
  switch (book.append_line(text)) {
    case append_result::added:
      break;
    case append_result::added_name_cut:
      put(err, texts::name_cut);
      put_quoted(err, book[book.count() - 1].name);
      put(err, "\n");
      break;
    case append_result::table_full:
      put(err, texts::table_full);
      break;
  }
}

file_result load_records(input_stream& in, data_file& file, class_book& book, output_stream& err,
                         load_notes* notes) {
  shared_line& line_buffer = book.line_buffer;
  int next_line = 1;  // the number of the line the next piece belongs to
  int not_kept = 0;
  int last_control_line = 0;  // the last line named for its control bytes
  utf8_scan encoding;
  int length = 0;
  while (book.count() < table_size && read_mode_line(in, line_buffer, &length)) {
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
    add_record_line(book, line_buffer, err);
    const student& s = book[book.count() - 1];
    // Once a line, also for a long line whose pieces each make a record.
    if (has_control_bytes(s.name) && line_number != last_control_line) {
      put(err, texts::control_name_prefix);
      put_number(err, line_number);
      put(err, texts::control_name);
      last_control_line = line_number;
    }
    if (!saves_as_written(piece, s)) {
      char saved[record_text_size];
      const char* end = format_record(saved, saved + sizeof saved, s);
      tell_not_kept(err, line_number,
                    std::string_view(saved, static_cast<std::size_t>(end - saved)));
      ++not_kept;
    }
  }
  if (notes != nullptr) notes->lines_not_kept = not_kept;
  // The table is full, or the file ended. Only a record beyond the 100th
  // makes a rest worth keeping: blank lines there make no record, as they
  // make none before it.
  const long long offset = in.position();
  bool more = false;
  for (int c; !more && (c = in.get()) != -1;) more = !is_space(c);
  if (in.error() != 0) {
    close_data_file(file);
    return failure(in.error());
  }
  note_tail(file, offset, more);
  if (has_tail(file) && (notes == nullptr || !notes->for_export)) put(err, texts::overflow);
  if (encoding.looks_like_utf8()) put(err, texts::looks_utf8);
  return {};
}

file_result load_data_file(const platform::file_system& fs, const char* path, data_file& file,
                           class_book& book, output_stream& err, load_notes* notes) {
  if (notes != nullptr) notes->lines_not_kept = 0;
  const file_result opened = open_data_file(fs, path, file);
  if (!opened.is_ok()) return opened;
  // One data file is read per run; its buffer need not be on the stack.
  static char block[1 << 14];
  input_stream in(data_file_source(file), block, sizeof block);
  return load_records(in, file, book, err, notes);
}

}  // namespace quillmark
