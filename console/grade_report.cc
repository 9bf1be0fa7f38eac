#include "console/grade_report.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/output.h"
#include "console/texts.h"
#include "records/ranking.h"
#include "records/record_format.h"

namespace quillmark {
namespace {

// The band headings from the top down. A band holds the scores from 90 up
// (above 100 too), 80 to 89, 60 to 79, and below 60 (negative ones too).
constexpr std::string_view band_headings[] = {texts::band_90, texts::band_80, texts::band_60,
                                              texts::band_below_60};

// The band of `score`, as an index into band_headings: counting the marks
// it falls short of needs no branch on the score.
constexpr int band_of(std::int32_t score) { return (score < 90) + (score < 80) + (score < 60); }

constexpr std::size_t largest_heading =
    std::max({texts::band_90.size(), texts::band_80.size(), texts::band_60.size(),
              texts::band_below_60.size()});

// A record as the report shows it: a name's control bytes as \xNN, four
// bytes for each.
constexpr std::size_t shown_record_size = record_text_size + 3 * name_capacity;

// The most that one report can hold: the headings and a band line per
// record, the statistics line, the ranking heading and a rank line per
// record.
constexpr std::size_t report_capacity =
    std::size(band_headings) * largest_heading + table_size * (shown_record_size + 1) +
    texts::pass_rate_label.size() + texts::average_label.size() + texts::highest_label.size() +
    texts::lowest_label.size() + 2 * fixed3_text_size + 2 * (number_text_size + 4) + 1 +
    texts::ranking_heading.size() +
    table_size * (shown_record_size + texts::rank_label.size() + number_text_size + 1);

// The writers below copy whole blocks of fixed size and then advance by the
// part that counts, so the report's room has this much more behind it.
constexpr std::size_t block = 32;
static_assert(head_room <= block);

// The text "%d" of 0..100, scores as a teacher types them and every rank,
// padded to four bytes so that one fixed copy writes it, and for a score
// its band.
struct small_number {
  char text[4];
  std::uint8_t size;
  std::uint8_t band;
};
constexpr auto small_numbers = [] {
  std::array<small_number, 101> numbers{};
  for (int i = 0; i <= 100; ++i) {
    small_number& n = numbers[static_cast<std::size_t>(i)];
    if (i == 100) {
      n = {{'1', '0', '0', 0}, 3, 0};
    } else if (i >= 10) {
      n = {{static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10), 0, 0}, 2, 0};
    } else {
      n = {{static_cast<char>('0' + i), 0, 0, 0}, 1, 0};
    }
    n.band = static_cast<std::uint8_t>(band_of(i));
  }
  return numbers;
}();

// "%d" of `value` at `p`, from the table when it is in 0..100.
char* write_number(char* p, std::int32_t value) {
  if (static_cast<std::uint32_t>(value) <= 100) {
    const small_number& n = small_numbers[static_cast<std::size_t>(value)];
    std::memcpy(p, n.text, sizeof n.text);
    return p + n.size;
  }
  return format_number(p, p + number_text_size, value);
}

char* write(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// The name with each control byte as \xNN, so that a name in the file cannot
// act on the terminal.
char* write_escaped_name(char* p, const char* name) {
  for (int i = 0; i < name_capacity && name[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x20 && c != 0x7F) {
      *p++ = name[i];
      continue;
    }
    const char escaped[] = {'\\', 'x', "0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 0xF]};
    p = write(p, std::string_view(escaped, sizeof escaped));
  }
  return p;
}

// The record text "%s %d %d" of slot `slot`, the name shown as
// write_escaped_name shows it: the book's "name number " as it is when the
// name holds no control byte.
char* write_shown_record(char* p, const class_book& book, int slot) {
  const student& s = book[slot];
  if (book.name_has_control_bytes(slot)) {
    p = write_escaped_name(p, s.name);
    *p++ = ' ';
    p = format_number(p, p + number_text_size, s.number);
    *p++ = ' ';
  } else {
    const std::string_view head = book.head(slot);
    std::memcpy(p, head.data(), head.size());
    p += head.size();
  }
  return write_number(p, s.score);
}

// Each band's lines, put together apart from the others in one pass over
// the table, and then copied whole behind the band's heading. Kept for one
// report only: the next one puts them together anew.
constexpr std::size_t band_room = table_size * (shown_record_size + 1) + block;
char band_lines[std::size(band_headings)][band_room];

// What the pass over the table finds out: each current record's slot, score
// and band line in table order, the end of each band's lines, the figures
// of the statistics line and the ranking.
struct survey {
  int current = 0;
  std::uint8_t slots[table_size];
  std::int32_t scores[table_size];
  const char* lines[table_size];
  std::uint8_t line_sizes[table_size];  // without the line break
  char* band_ends[std::size(band_headings)];
  int band_sizes[std::size(band_headings)] = {};
  std::int64_t sum = 0;  // exact: 100 scores of 32 bits cannot overflow it
  std::int32_t highest = 0, lowest = 0;
  score_ranking ranking;
};

// A current record's band line goes at the end of its band's lines: for a
// plain name and a score of 0..100, the book's head in one fixed copy and
// the score's text in another. The running figures are kept in locals,
// which the bytes written through a char pointer cannot touch.
void take_survey(const class_book& book, survey& v) {
  char* ends[std::size(band_headings)];
  for (std::size_t b = 0; b < std::size(band_headings); ++b) ends[b] = band_lines[b];
  int sizes[std::size(band_headings)] = {};
  int current = 0;
  std::int64_t sum = 0;
  std::int32_t highest = INT32_MIN, lowest = INT32_MAX;
  const int count = book.count();
  for (int i = 0; i < count; ++i) {
    const student& s = book[i];
    if (!is_current(s)) continue;
    const std::int32_t score = s.score;
    int band;
    char* line;
    char* end;
    if (static_cast<std::uint32_t>(score) <= 100 && !book.name_has_control_bytes(i)) {
      const small_number& n = small_numbers[static_cast<std::size_t>(score)];
      band = n.band;
      line = ends[band];
      const std::string_view head = book.head(i);
      std::memcpy(line, head.data(), head_room);
      end = line + head.size();
      std::memcpy(end, n.text, sizeof n.text);
      end += n.size;
    } else {
      band = band_of(score);
      line = ends[band];
      end = write_shown_record(line, book, i);
    }
    *end = '\n';
    ends[band] = end + 1;
    ++sizes[band];
    v.slots[current] = static_cast<std::uint8_t>(i);
    v.scores[current] = score;
    v.lines[current] = line;
    v.line_sizes[current] = static_cast<std::uint8_t>(end - line);
    ++current;
    sum += score;
    highest = std::max(highest, score);
    lowest = std::min(lowest, score);
    v.ranking.add(score);
  }
  v.ranking.finish();
  for (std::size_t b = 0; b < std::size(band_headings); ++b) {
    v.band_ends[b] = ends[b];
    v.band_sizes[b] = sizes[b];
  }
  v.current = current;
  v.sum = sum;
  // With no current record every figure is 0.
  if (current != 0) {
    v.highest = highest;
    v.lowest = lowest;
  }
}

// Each band's heading, then its lines in table order.
char* write_bands(char* p, const survey& v) {
  for (std::size_t b = 0; b < std::size(band_headings); ++b) {
    p = write(p, band_headings[b]);
    const auto size = static_cast<std::size_t>(v.band_ends[b] - band_lines[b]);
    std::memcpy(p, band_lines[b], size);
    p += size;
  }
  return p;
}

// The statistics: pass rate, average, highest and lowest score. They look at
// current records only, so deleting a student and reporting gives the same
// figures as saving, restarting and reporting.
char* write_statistics(char* p, const survey& v) {
  const int passed = v.band_sizes[0] + v.band_sizes[1] + v.band_sizes[2];
  const double n = v.current;
  p = write(p, texts::pass_rate_label);
  p = format_fixed3(p, v.current != 0 ? passed / n : 0.0);
  p = write(p, texts::average_label);
  p = format_fixed3(p, v.current != 0 ? static_cast<double>(v.sum) / n : 0.0);
  // A 32-bit integer as a double is exact: "%d" and ".000".
  p = write(p, texts::highest_label);
  p = write(format_number(p, p + number_text_size, v.highest), ".000");
  p = write(p, texts::lowest_label);
  p = write(format_number(p, p + number_text_size, v.lowest), ".000");
  *p++ = '\n';
  return p;
}

// The ranking heading, then every current record in table order with its
// band line and its rank, which is stored in the record too.
char* write_ranking(char* p, class_book& book, const survey& v) {
  p = write(p, texts::ranking_heading);
  const int current = v.current;
  for (int k = 0; k < current; ++k) {
    const std::size_t size = v.line_sizes[k];
    // The band lines have `block` bytes of room behind the last.
    if (size <= block)
      std::memcpy(p, v.lines[k], block);
    else
      std::memcpy(p, v.lines[k], size);
    p = write(p + size, texts::rank_label);
    const std::int32_t rank = v.ranking.rank(v.scores[k]);
    book.set_rank(v.slots[k], rank);
    p = write_number(p, rank);
    *p++ = '\n';
  }
  return p;
}

// The whole report at `p`, which has report_capacity + block bytes of room.
char* write_report(char* p, class_book& book) {
  survey v;
  take_survey(book, v);
  p = write_bands(p, v);
  p = write_statistics(p, v);
  return write_ranking(p, book, v);
}

}  // namespace

void grade_report(class_book& book, output_stream& out) {
  // Put together straight in the output buffer, with one check of the room
  // for the whole report. A stream whose buffer is too small for a whole
  // report gets it from a buffer of its own.
  constexpr std::size_t room = report_capacity + block;
  static char spare[room];
  char* const reserved = out.reserve(room);
  char* const begin = reserved != nullptr ? reserved : spare;
  char* const end = write_report(begin, book);
  assert(static_cast<std::size_t>(end - begin) <= report_capacity);
  if (reserved != nullptr)
    out.commit(end);
  else
    out.put(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

}  // namespace quillmark
