#include "records/csv.h"

#include <cstdint>
#include <cstring>

#include "records/ranking.h"
#include "records/record_format.h"

namespace quillmark {
namespace {

// The first bytes that make a spreadsheet read a cell as a formula.
bool starts_formula(char c) {
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

bool needs_quotes(char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; }

// A line of the table: a name field and three numbers with their commas,
// and the line end.
constexpr std::size_t csv_line_size = csv_name_size + 3 * (1 + number_text_size) + 2;

}  // namespace

char* write_csv_name(char* p, const char* name) {
  std::size_t length = 0;
  while (length < name_capacity && name[length] != '\0') ++length;
  // The apostrophe is part of the cell's text, and is quoted with it.
  char field[1 + name_capacity];
  std::size_t size = 0;
  if (length > 0 && starts_formula(name[0])) field[size++] = '\'';
  std::memcpy(field + size, name, length);
  size += length;
  bool quoted = false;
  for (std::size_t i = 0; i < size; ++i) quoted = quoted || needs_quotes(field[i]);
  if (!quoted) {
    std::memcpy(p, field, size);
    return p + size;
  }
  *p++ = '"';
  for (std::size_t i = 0; i < size; ++i) {
    if (field[i] == '"') *p++ = '"';
    *p++ = field[i];
  }
  *p++ = '"';
  return p;
}

int write_csv(const class_book& book, byte_sink sink) {
  std::int32_t rank[table_size];
  competition_ranks(book, rank);
  // The whole table goes out in one write: a hundred lines of at most
  // csv_line_size bytes.
  static char text[csv_header.size() + table_size * csv_line_size];
  char* p = text;
  std::memcpy(p, csv_header.data(), csv_header.size());
  p += csv_header.size();
  for (int slot = 0; slot < book.count(); ++slot) {
    const student& s = book[slot];
    if (!is_current(s)) continue;
    p = write_csv_name(p, s.name);
    for (const std::int32_t value : {s.number, s.score, rank[slot]}) {
      *p++ = ',';
      p = format_number(p, p + number_text_size, value);
    }
    *p++ = '\r';
    *p++ = '\n';
  }
  return sink.write(sink.context, text, static_cast<std::size_t>(p - text));
}

}  // namespace quillmark
