#include "console/grade_report.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/output.h"
#include "console/texts.h"
#include "records/record_format.h"

namespace quillmark {
namespace {

// The band headings from the top down. A band holds the scores from 90 up
// (above 100 too), 80 to 89, 60 to 79, and below 60 (negative ones too).
constexpr std::string_view band_headings[] = {texts::band_90, texts::band_80, texts::band_60,
                                              texts::band_below_60};

// The band of `score`, as an index into band_headings: counting the marks
// it falls short of needs no branch on the score.
int band_of(std::int32_t score) { return (score < 90) + (score < 80) + (score < 60); }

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

// The text "%d" of 0..100, scores as a teacher types them and every rank,
// padded to four bytes so that one fixed copy writes it.
struct small_number {
  char text[4];
  std::uint8_t size;
};
constexpr auto small_numbers = [] {
  std::array<small_number, 101> numbers{};
  for (int i = 0; i <= 100; ++i) {
    small_number& n = numbers[static_cast<std::size_t>(i)];
    if (i == 100) {
      n = {{'1', '0', '0', 0}, 3};
    } else if (i >= 10) {
      n = {{static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10), 0, 0}, 2};
    } else {
      n = {{static_cast<char>('0' + i), 0, 0, 0}, 1};
    }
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

// Byte-wise tests on the name field taken as whole words: each gives 0x80 in
// every byte of which it holds and 0 elsewhere, with no carry between the
// bytes, so they hold whatever the order of the bytes in a word.
constexpr std::uint64_t low7 = 0x7F7F'7F7F'7F7F'7F7F;
constexpr std::uint64_t high = 0x8080'8080'8080'8080;
constexpr std::uint64_t each(std::uint8_t byte) { return 0x0101'0101'0101'0101 * byte; }
constexpr std::uint64_t nonzero(std::uint64_t x) { return (((x & low7) + low7) | x) & high; }
// Bytes below 0x20 (zero too) and bytes 0x7F.
constexpr std::uint64_t control(std::uint64_t x) {
  const std::uint64_t at_least_0x20 = (((x & low7) + each(0x80 - 0x20)) | x) & high;
  return (~at_least_0x20 & high) | (~nonzero(x ^ each(0x7F)) & high);
}

struct name_measure {
  int length;
  bool control;
};

// The length of a name and whether it holds a control byte, without a loop
// over its bytes: a name has no zero byte and is padded with zero bytes to
// the end of its field, so its length is the count of nonzero bytes there.
name_measure measure_name(const char (&name)[12]) {
  std::uint64_t first = 0;
  std::uint32_t last = 0;
  std::memcpy(&first, name, 8);
  std::memcpy(&last, name + 8, 4);
  const std::uint64_t set_first = nonzero(first), set_last = nonzero(last) & 0x8080'8080;
  // Summing 0/1 per byte into the top byte by a multiplication.
  const auto length = static_cast<int>(((set_first >> 7) + (set_last >> 7)) * each(1) >> 56);
  const std::uint64_t shown = (control(first) & set_first) | (control(last) & set_last);
  return {length, shown != 0};
}

// The record text "%s %d %d" of slot `slot`, the name shown as
// write_escaped_name shows it: the book's "name number " as it is when the
// name holds no control byte.
char* write_shown_record(char* p, const class_book& book, int slot) {
  const student& s = book[slot];
  if (measure_name(s.name).control) {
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

// What one pass over the table finds out: the current slots in table order,
// each band's slots in table order, the figures of the statistics line, and
// how many current scores there are of each value 0..100 (any other score
// counted at 101).
struct survey {
  std::uint8_t slots[table_size];
  int current = 0;
  std::uint8_t band_slots[std::size(band_headings)][table_size];
  int band_sizes[std::size(band_headings)] = {};
  std::int64_t sum = 0;  // exact: 100 scores of 32 bits cannot overflow it
  std::int32_t highest = INT32_MIN, lowest = INT32_MAX;
  int with_score[102] = {};
};

void take_survey(const class_book& book, survey& v) {
  for (int i = 0; i < book.count(); ++i) {
    const student& s = book[i];
    if (!is_current(s)) continue;
    const auto slot = static_cast<std::uint8_t>(i);
    v.slots[v.current++] = slot;
    const int band = band_of(s.score);
    v.band_slots[band][v.band_sizes[band]++] = slot;
    v.sum += s.score;
    v.highest = std::max(v.highest, s.score);
    v.lowest = std::min(v.lowest, s.score);
    ++v.with_score[std::min(static_cast<std::uint32_t>(s.score), std::uint32_t{101})];
  }
  // With no current record every figure is 0.
  if (v.current == 0) v.highest = v.lowest = 0;
}

// Competition ranking: a record's rank is one more than the number of
// current records with a higher score, so equal scores share a rank and the
// next one skips past the tie. Scores in 0..100 are counted, which needs no
// sort; a table with any other score is sorted.
void assign_ranks(class_book& book, survey& v) {
  if (v.with_score[101] == 0) {
    int higher = 0;  // how many scores are above the one at hand
    for (int score = 100; score >= 0; --score) {
      const int here = v.with_score[score];
      v.with_score[score] = higher;
      higher += here;
    }
    for (int k = 0; k < v.current; ++k)
      book.set_rank(v.slots[k], v.with_score[book[v.slots[k]].score] + 1);
    return;
  }
  struct ranked {
    std::int32_t score;
    int slot;
  };
  ranked ranking[table_size];
  for (int k = 0; k < v.current; ++k) ranking[k] = {book[v.slots[k]].score, v.slots[k]};
  std::sort(ranking, ranking + v.current,
            [](const ranked& x, const ranked& y) { return x.score > y.score; });
  std::int32_t rank = 0;
  for (int k = 0; k < v.current; ++k) {
    if (k == 0 || ranking[k].score != ranking[k - 1].score) rank = k + 1;
    book.set_rank(ranking[k].slot, rank);
  }
}

// The whole report at `p`, which has report_capacity + block bytes of room:
// each band's heading with its current records in table order, the
// statistics line, and the ranking heading with every current record and its
// rank in table order. A ranking line starts with the record's band line,
// which is copied from where the band section wrote it.
char* write_report(char* p, class_book& book) {
  survey v;
  take_survey(book, v);
  const char* line_of[table_size];
  std::uint8_t line_size[table_size];  // without the line break
  for (std::size_t b = 0; b < std::size(band_headings); ++b) {
    p = write(p, band_headings[b]);
    for (int k = 0; k < v.band_sizes[b]; ++k) {
      const int slot = v.band_slots[b][k];
      char* const end = write_shown_record(p, book, slot);
      line_of[slot] = p;
      line_size[slot] = static_cast<std::uint8_t>(end - p);
      p = end;
      *p++ = '\n';
    }
  }

  // The statistics: pass rate, average, highest and lowest score. They look
  // at current records only, so deleting a student and reporting gives the
  // same figures as saving, restarting and reporting.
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

  assign_ranks(book, v);
  p = write(p, texts::ranking_heading);
  for (int k = 0; k < v.current; ++k) {
    const int slot = v.slots[k];
    const std::size_t size = line_size[slot];
    if (size <= block) {
      // The band lines lie well before `p`, so the block read stays within
      // what is written; a copy through a local keeps apart even regions
      // that touch.
      char line[block];
      std::memcpy(line, line_of[slot], block);
      std::memcpy(p, line, block);
    } else {
      std::memcpy(p, line_of[slot], size);
    }
    p = write(p + size, texts::rank_label);
    p = write_number(p, book[slot].rank);
    *p++ = '\n';
  }
  return p;
}

}  // namespace

void grade_report(class_book& book, output_stream& out) {
  // Put together straight in the output buffer in one pass, with one check
  // of the room for the whole report. A stream whose buffer is too small for
  // a whole report gets it from a buffer of its own.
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
