#include "console/grade_report.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "console/output.h"
#include "console/standard_streams.h"
#include "console/texts.h"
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

// Room for one figure of the statistics line: a fraction, or a mean or an
// extreme of 32-bit scores, with three decimals.
constexpr std::size_t figure_size = 16;

// The most that one report can hold: the headings and a band line per
// record, the statistics line, the ranking heading and a rank line per
// record. The report is put together in memory and written in one call; the
// buffer checks every append, and a test fills a whole table with the widest
// records.
constexpr std::size_t report_capacity =
    std::size(bands) * largest_heading + table_size * (record_text_size + 1) +
    texts::pass_rate_label.size() + texts::average_label.size() + texts::highest_label.size() +
    texts::lowest_label.size() + 4 * figure_size + 1 + texts::ranking_heading.size() +
    table_size * (record_text_size + texts::rank_label.size() + number_text_size + 1);

// Each band's heading, then its current records in table order.
void append_bands(text_buffer& report, const student_table& a, int student_count) {
  for (int b = 0; b < static_cast<int>(std::size(bands)); ++b) {
    report.append(bands[b].heading);
    for_each_current(a, student_count, [&](const student& s) {
      if (!in_band(s.score, b)) return;
      report.append_record(s);
      report.append('\n');
    });
  }
}

// The statistics line: pass rate, average, highest and lowest score. They
// look at current records only, so deleting a student and reporting gives
// the same figures as saving, restarting and reporting; with no current
// record every figure is 0.
void append_statistics(text_buffer& report, const student_table& a, int student_count) {
  int current = 0;
  int passed = 0;
  std::int64_t sum = 0;  // exact: 100 scores of 32 bits cannot overflow it
  std::int32_t highest = 0, lowest = 0;
  for_each_current(a, student_count, [&](const student& s) {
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
void assign_ranks(student_table& a, int student_count) {
  struct ranked {
    std::int32_t score;
    int slot;
  };
  ranked ranking[table_size];
  int current = 0;
  for (int i = 0; i < student_count; ++i)
    if (is_current(a[i])) ranking[current++] = {a[i].score, i};
  std::sort(ranking, ranking + current,
            [](const ranked& x, const ranked& y) { return x.score > y.score; });
  std::int32_t rank = 0;
  for (int k = 0; k < current; ++k) {
    if (k == 0 || ranking[k].score != ranking[k - 1].score) rank = k + 1;
    a[ranking[k].slot].rank = rank;
  }
}

// The ranking heading, then every current record with its rank, in table
// order, not in rank order.
void append_ranking(text_buffer& report, student_table& a, int student_count) {
  assign_ranks(a, student_count);
  report.append(texts::ranking_heading);
  for_each_current(a, student_count, [&](const student& s) {
    report.append_record(s);
    report.append(texts::rank_label);
    report.append_number(s.rank);
    report.append('\n');
  });
}

// The last report and the table it was made from. A session that reports
// again and again with nothing changed in between (a script of "c" lines)
// is given the same bytes without building them again: building a report
// takes about 62,000 instructions, comparing 100 slots and copying the
// bytes a few hundred. The slots are copied after the ranks are stored, so a
// table that nothing else has touched since compares equal; a change of any
// byte of any slot in use, or of the count, makes a fresh report. Comparing
// contents rather than tracking the modes keeps this right for any caller,
// whatever table it passes. Static: the bytes outlive the call, and the
// storage starts zero without a constructor or destructor.
struct last_report {
  bool valid;  // false until the first report is made
  int student_count;
  student slots[table_size];  // slots 0 .. student_count-1 as the report left them
  std::size_t size;
  char bytes[report_capacity];
};

last_report last;

// Equal bytes are equal records: a student has no padding to differ in.
static_assert(std::has_unique_object_representations_v<student>);

bool unchanged_since_last(const student_table& a, int student_count) {
  return last.valid && last.student_count == student_count &&
         std::memcmp(last.slots, a, static_cast<std::size_t>(student_count) * sizeof(student)) == 0;
}

}  // namespace

void grade_report(student_table& a, int student_count, std::FILE* out) {
  if (!unchanged_since_last(a, student_count)) {
    // The last report's bytes may still be waiting to be written from here.
    release_in_place(out);
    text_buffer report(last.bytes, last.bytes + sizeof last.bytes);
    append_bands(report, a, student_count);
    append_statistics(report, a, student_count);
    append_ranking(report, a, student_count);
    assert(!report.overflowed());
    last.size = report.text().size();
    last.student_count = student_count;
    std::memcpy(last.slots, a, static_cast<std::size_t>(student_count) * sizeof(student));
    last.valid = true;
  }
  const std::string_view bytes(last.bytes, last.size);
  if (!put_in_place(out, bytes)) put(out, bytes);
}

}  // namespace quillmark
