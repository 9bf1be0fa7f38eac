#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string_view>

#include "console/modes.h"
#include "console/texts.h"
#include "records/output.h"

namespace quillmark {
namespace {

struct band {
  std::string_view heading;
  std::int32_t lowest, highest;
};

// Scores above 100 belong to the top band and negative ones to the bottom.
constexpr band bands[] = {
    {texts::band_90, 90, INT32_MAX},
    {texts::band_80, 80, 89},
    {texts::band_60, 60, 79},
    {texts::band_0, INT32_MIN, 59},
};

}  // namespace

void grade_report(student_table& a, int student_count, std::FILE* out) {
  for (const band& b : bands) {
    put(out, b.heading);
    for_each_current(a, student_count, [&](const student& s) {
      if (s.score >= b.lowest && s.score <= b.highest) put_record_line(out, s);
    });
  }

  // The statistics look at current records only, so deleting a student and
  // reporting gives the same figures as saving, restarting and reporting.
  std::int32_t scores[table_size];
  int current = 0;
  int passed = 0;
  std::int64_t sum = 0;
  std::int32_t highest = 0, lowest = 0;
  for_each_current(a, student_count, [&](const student& s) {
    if (current == 0 || s.score > highest) highest = s.score;
    if (current == 0 || s.score < lowest) lowest = s.score;
    if (s.score >= 60) ++passed;
    sum += s.score;
    scores[current++] = s.score;
  });
  const double n = current;
  put(out, texts::pass_rate_label);
  put_fixed3(out, current != 0 ? passed / n : 0.0);
  put(out, texts::average_label);
  put_fixed3(out, current != 0 ? static_cast<double>(sum) / n : 0.0);
  put(out, texts::highest_label);
  put_fixed3(out, highest);
  put(out, texts::lowest_label);
  put_fixed3(out, lowest);
  put(out, "\n");

  // Competition ranking: one more than the number of higher scores, so equal
  // scores share a rank and the next one skips past the tie.
  put(out, texts::ranking_heading);
  std::sort(scores, scores + current, std::greater<>());
  for_each_current(a, student_count, [&](student& s) {
    const auto higher = std::partition_point(scores, scores + current,
                                             [&s](std::int32_t x) { return x > s.score; });
    s.rank = static_cast<std::int32_t>(1 + (higher - scores));
    put_record(out, s);
    put(out, texts::rank_label);
    put_number(out, s.rank);
    put(out, "\n");
  });
}

}  // namespace quillmark
