#include "console/grade_report.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <string_view>

#include "console/output.h"
#include "console/texts.h"
#include "records/line_check.h"
#include "records/record_format.h"

namespace quillmark {
namespace {

// The bands from the top down, each with its lowest score: a band holds the
// scores from its lowest up to the lowest of the band above. Scores above 100
// belong to the top band and negative ones to the bottom.
struct band {
  std::string_view heading;
  std::int32_t lowest;
};

constexpr band bands[] = {
    {texts::band_90, 90},
    {texts::band_80, 80},
    {texts::band_60, 60},
    {texts::band_below_60, INT32_MIN},
};

// True when `score` lies in bands[b].
bool in_band(std::int32_t score, int b) {
  return score >= bands[b].lowest && (b == 0 || score < bands[b - 1].lowest);
}

constexpr std::size_t largest_heading =
    std::max({texts::band_90.size(), texts::band_80.size(), texts::band_60.size(),
              texts::band_below_60.size()});

// A record as the report shows it: a name's control bytes as \xNN, four
// bytes for each.
constexpr std::size_t shown_record_size = record_text_size + 3 * name_capacity;

// The record text "%s %d %d" of `s`, with the control bytes of its name
// shown as \xNN, so that a name in the file cannot act on the terminal.
void append_shown_record(text_buffer& report, const student& s) {
  if (!has_control_bytes(s.name)) {
    report.append_record(s);
    return;
  }
  for (const char* p = s.name; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c != 0x7F) {
      report.append(*p);
      continue;
    }
    const char escaped[] = {'\\', 'x', "0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 0xF]};
    report.append(std::string_view(escaped, sizeof escaped));
  }
  report.append(' ');
  report.append_number(s.number);
  report.append(' ');
  report.append_number(s.score);
}

// Room for one figure of the statistics line: a fraction, or a mean or an
// extreme of 32-bit scores, with three decimals.
constexpr std::size_t figure_size = 16;

// The most that one report can hold: the headings and a band line per
// record, the statistics line, the ranking heading and a rank line per
// record.
constexpr std::size_t report_capacity =
    std::size(bands) * largest_heading + table_size * (shown_record_size + 1) +
    texts::pass_rate_label.size() + texts::average_label.size() + texts::highest_label.size() +
    texts::lowest_label.size() + 4 * figure_size + 1 + texts::ranking_heading.size() +
    table_size * (shown_record_size + texts::rank_label.size() + number_text_size + 1);

// Each band's heading, then its current records in table order.
void append_bands(text_buffer& report, const class_book& book) {
  for (int b = 0; b < static_cast<int>(std::size(bands)); ++b) {
    report.append(bands[b].heading);
    book.for_each_current([&](const student& s) {
      if (!in_band(s.score, b)) return;
      append_shown_record(report, s);
      report.append('\n');
    });
  }
}

// The statistics line: pass rate, average, highest and lowest score. They
// look at current records only, so deleting a student and reporting gives
// the same figures as saving, restarting and reporting; with no current
// record every figure is 0.
void append_statistics(text_buffer& report, const class_book& book) {
  int current = 0;
  int passed = 0;
  std::int64_t sum = 0;  // exact: 100 scores of 32 bits cannot overflow it
  std::int32_t highest = 0, lowest = 0;
  book.for_each_current([&](const student& s) {
    if (current == 0 || s.score > highest) highest = s.score;
    if (current == 0 || s.score < lowest) lowest = s.score;
    if (s.score >= 60) ++passed;
    sum += s.score;
    ++current;
  });
  const double n = current;
  report.append(texts::pass_rate_label);
  report.append_fixed3(current != 0 ? passed / n : 0.0);
  report.append(texts::average_label);
  report.append_fixed3(current != 0 ? static_cast<double>(sum) / n : 0.0);
  report.append(texts::highest_label);
  report.append_integer_fixed3(highest);
  report.append(texts::lowest_label);
  report.append_integer_fixed3(lowest);
  report.append('\n');
}

// Competition ranking: in order of falling score, a record takes one more
// than the number of records before it, unless it ties with the record just
// before it, whose rank it shares. So equal scores share a rank and the next
// one skips past the tie.
void assign_ranks(class_book& book) {
  struct ranked {
    std::int32_t score;
    int slot;
  };
  ranked ranking[table_size];
  int current = 0;
  for (int i = 0; i < book.count(); ++i)
    if (is_current(book[i])) ranking[current++] = {book[i].score, i};
  std::sort(ranking, ranking + current,
            [](const ranked& x, const ranked& y) { return x.score > y.score; });
  std::int32_t rank = 0;
  for (int k = 0; k < current; ++k) {
    if (k == 0 || ranking[k].score != ranking[k - 1].score) rank = k + 1;
    book.set_rank(ranking[k].slot, rank);
  }
}

// The ranking heading, then every current record with its rank, in table
// order, not in rank order.
void append_ranking(text_buffer& report, class_book& book) {
  assign_ranks(book);
  report.append(texts::ranking_heading);
  book.for_each_current([&](const student& s) {
    append_shown_record(report, s);
    report.append(texts::rank_label);
    report.append_number(s.rank);
    report.append('\n');
  });
}

}  // namespace

void grade_report(class_book& book, output_stream& out) {
  // Put together straight in the output buffer, in one pass per section:
  // the buffer checks every append, and a test fills a whole table with the
  // widest records.
  // A stream whose buffer is too small for a whole report gets it from a
  // buffer of its own.
  static char spare[report_capacity];
  char* const reserved = out.reserve(report_capacity);
  char* const begin = reserved != nullptr ? reserved : spare;
  text_buffer report(begin, begin + report_capacity);
  append_bands(report, book);
  append_statistics(report, book);
  append_ranking(report, book);
  assert(!report.overflowed());
  if (reserved != nullptr)
    out.commit(report.end());
  else
    out.put(report.text());
}

}  // namespace quillmark
