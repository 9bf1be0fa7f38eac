#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>

#include "console/modes.h"
#include "console/texts.h"
#include "records/output.h"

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
    {texts::band_0, INT32_MIN},
};
constexpr int band_count = sizeof bands / sizeof bands[0];

// The index in `bands` of the band that lists `score`. The last band starts
// at INT32_MIN, so every score finds one.
int band_of(std::int32_t score) {
  int i = 0;
  while (score < bands[i].lowest) ++i;
  return i;
}

// The text "%s %d %d" of one current record, made once and used twice: in
// the record's band and in the ranking.
struct record_text {
  char bytes[record_text_size];
  int size;

  std::string_view view() const { return {bytes, static_cast<std::size_t>(size)}; }
};

constexpr std::size_t largest_heading = std::max(
    {texts::band_90.size(), texts::band_80.size(), texts::band_60.size(), texts::band_0.size()});

// The most that one report can hold: the four headings and a band line per
// record, the statistics line, the ranking heading and a rank line per
// record. The report is put together in memory and written in one call.
constexpr std::size_t report_capacity =
    band_count * largest_heading + table_size * (record_text_size + 1) +
    texts::pass_rate_label.size() + texts::average_label.size() + texts::highest_label.size() +
    texts::lowest_label.size() + 4 * fixed3_text_size + 1 + texts::ranking_heading.size() +
    table_size * (record_text_size + texts::rank_label.size() + number_text_size + 1);

// A current record's place in the ranking.
struct ranked {
  std::int32_t score;
  int slot;
};

}  // namespace

void grade_report(student_table& a, int student_count, std::FILE* out) {
  record_text text_of[table_size];
  char report[report_capacity];

  // One pass sorts the current records into their bands, in table order, and
  // gathers what the statistics and the ranking need.
  int members[band_count][table_size];
  int member_count[band_count] = {};
  ranked ranking[table_size];
  int current = 0;
  int passed = 0;
  std::int64_t sum = 0;
  std::int32_t highest = 0, lowest = 0;
  for (int i = 0; i < student_count; ++i) {
    const student& s = a[i];
    if (!is_current(s)) continue;
    text_of[i].size = static_cast<int>(format_record(text_of[i].bytes, s) - text_of[i].bytes);
    const int b = band_of(s.score);
    members[b][member_count[b]++] = i;
    // The statistics look at current records only, so deleting a student and
    // reporting gives the same figures as saving, restarting and reporting.
    if (current == 0 || s.score > highest) highest = s.score;
    if (current == 0 || s.score < lowest) lowest = s.score;
    if (s.score >= 60) ++passed;
    sum += s.score;
    ranking[current++] = {s.score, i};
  }

  char* p = report;
  for (int b = 0; b < band_count; ++b) {
    p = format_text(p, bands[b].heading);
    for (int k = 0; k < member_count[b]; ++k) {
      p = format_text(p, text_of[members[b][k]].view());
      *p++ = '\n';
    }
  }

  const double n = current;
  p = format_text(p, texts::pass_rate_label);
  p = format_fixed3(p, current != 0 ? passed / n : 0.0);
  p = format_text(p, texts::average_label);
  p = format_fixed3(p, current != 0 ? static_cast<double>(sum) / n : 0.0);
  p = format_text(p, texts::highest_label);
  p = format_integer_fixed3(p, highest);
  p = format_text(p, texts::lowest_label);
  p = format_integer_fixed3(p, lowest);
  *p++ = '\n';

  // Competition ranking: in order of falling score, a record takes one more
  // than the number of records before it, unless it ties with the record
  // just before it, whose rank it shares. So equal scores share a rank and
  // the next one skips past the tie.
  std::sort(ranking, ranking + current,
            [](const ranked& x, const ranked& y) { return x.score > y.score; });
  std::int32_t rank = 0;
  for (int k = 0; k < current; ++k) {
    if (k == 0 || ranking[k].score != ranking[k - 1].score) rank = k + 1;
    a[ranking[k].slot].rank = rank;
  }

  // The ranking is listed in table order, not in rank order.
  p = format_text(p, texts::ranking_heading);
  for (int i = 0; i < student_count; ++i) {
    if (!is_current(a[i])) continue;
    p = format_text(p, text_of[i].view());
    p = format_text(p, texts::rank_label);
    p = format_number(p, a[i].rank);
    *p++ = '\n';
  }
  fwrite_unlocked(report, 1, static_cast<std::size_t>(p - report), out);
}

}  // namespace quillmark
