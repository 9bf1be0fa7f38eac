#include "console/load.h"

#include <cstdint>
#include <cstring>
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

// True when nothing follows in `in`.
bool at_end(input_stream& in) { return in.ahead().empty() && !in.refill(); }

// The bytes of the file after the table's last record.
struct rest_scan {
  long long offset = 0;   // where they begin
  std::int64_t end = -1;  // where they end before an end-of-file mark; -1: at the end
  bool more = false;      // a byte among them, before the mark, is not white space
  int error = 0;          // the errno value of a read of the file's end that failed
};

// Reads `in` from the end of the table's last record, which begins a line
// when `starts_line`, only as far as the first byte that is neither white
// space nor 0x1A: a rest of a gigabyte is not read here. Where there is such
// a byte, the end of the file tells of the mark (end_before_mark). Where
// there is none, the rest was read whole, and its last bytes tell.
rest_scan scan_rest(input_stream& in, const data_file& file, bool starts_line) {
  rest_scan rest;
  rest.offset = in.position();
  int marks = 0;  // 0x1A bytes read
  // The last four bytes, enough to tell a mark line from the mark of a line.
  char last[4];
  std::size_t kept = 0;
  for (int c; (c = in.get()) != -1;) {
    if (!is_space(c) && c != end_of_file_byte) {
      rest.more = true;
      rest.error = end_before_mark(file, rest.offset, starts_line, rest.end);
      return rest;
    }
    if (c == end_of_file_byte) ++marks;
    if (kept == sizeof last) {
      std::memmove(last, last + 1, sizeof last - 1);
      --kept;
    }
    last[kept++] = static_cast<char>(c);
  }
  if (marks == 0) return rest;
  // The bytes kept begin a line where they are the whole rest; else the
  // byte before them, which is kept too, tells.
  const long long size = in.position();
  const bool whole = size - rest.offset == static_cast<long long>(kept);
  const std::size_t mark = end_mark_size(std::string_view(last, kept), whole && starts_line);
  // Only a 0x1A that is not the mark makes a record.
  rest.more = marks > 1 || mark == 0;
  if (rest.more && mark > 0) rest.end = size - static_cast<long long>(mark);
  return rest;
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
  int next_line = 1;        // the number of the line the next piece belongs to
  bool starts_line = true;  // the next piece begins a line
  int not_kept = 0;
  int last_control_line = 0;  // the last line named for its control bytes
  int length = 0;
  while (book.count() < table_size && read_mode_line(in, line_buffer, &length)) {
    // The end-of-file mark of the last piece is no part of the file.
    if (const std::size_t mark = end_mark_size(
            std::string_view(line_buffer, static_cast<std::size_t>(length)), starts_line);
        mark > 0 && at_end(in)) {
      length -= static_cast<int>(mark);
      line_buffer[length] = '\0';
      if (length == 0) break;
    }
    // The parse rule sees the text up to a zero byte; the save must account
    // for every byte of the piece.
    const std::string_view piece(line_buffer, static_cast<std::size_t>(length));
    const std::string_view text(line_buffer);
    // The pieces of a long line share its number.
    const int line_number = next_line;
    starts_line = piece.back() == '\n';
    if (starts_line) ++next_line;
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
  // make none before it, and neither does the end-of-file mark.
  const rest_scan rest = scan_rest(in, file, starts_line);
  if (const int error = in.error() != 0 ? in.error() : rest.error) {
    close_data_file(file);
    return failure(error);
  }
  note_tail(file, rest.offset, rest.end, rest.more);
  if (has_tail(file) && (notes == nullptr || !notes->for_export)) put(err, texts::overflow);
  return {};
}

file_result load_data_file(const platform::file_system& fs, const char* path, data_file& file,
                           class_book& book, output_stream& err, load_notes* notes) {
  if (notes != nullptr) {
    notes->lines_not_kept = 0;
    notes->converted = false;
  }
  const file_result opened = open_data_file(fs, path, file);
  if (!opened.is_ok()) return opened;
  file_encoding encoding = file_encoding::gbk;
  if (const file_result taken = take_encoding(file, encoding); !taken.is_ok()) {
    close_data_file(file);
    return taken;
  }
  // One data file is read per run; its buffer need not be on the stack.
  static char block[1 << 14];
  input_stream in(data_file_source(file), block, sizeof block);
  const file_result loaded = load_records(in, file, book, err, notes);
  if (!loaded.is_ok()) return loaded;
  switch (encoding) {
    case file_encoding::gbk:
      break;
    case file_encoding::converted:
      // An export tells it too: its table is GBK, as a save would be.
      put(err, texts::converted_from_utf8);
      if (notes != nullptr) notes->converted = true;
      break;
    case file_encoding::gbk_after_all:
    case file_encoding::no_converter:
      put(err, texts::looks_utf8);
      break;
  }
  return loaded;
}

}  // namespace quillmark
