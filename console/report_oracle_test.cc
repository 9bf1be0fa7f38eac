// The grade report against a plain model of it built with printf: every
// band line "%s %d %d", the statistics line with "%.3f", and each rank as one
// more than the number of current records with a higher score.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/grade_report.h"
#include "tests/console_streams.h"
#include "tests/gbk.h"

namespace quillmark {
namespace {

using testing::gbk;

std::string printf_of(const char* format, auto... values) {
  char text[256];
  const int length = std::snprintf(text, sizeof text, format, values...);
  return std::string(text, static_cast<std::size_t>(length));
}

// The report of `a` as the formats describe it, and the rank of each slot.
std::string model_report(const student_table& a, int count, int (&ranks)[table_size]) {
  const struct {
    const char* heading;
    std::int64_t lowest, highest;
  } bands[] = {
      {"下列是90分以上的学生信息\n", 90, INT64_MAX},
      {"下列是80~89分的学生信息\n", 80, 89},
      {"下列是60~79分的学生信息\n", 60, 79},
      {"下列是60分以下的学生信息\n", INT64_MIN, 59},
  };
  std::string out;
  for (const auto& b : bands) {
    out += gbk(b.heading);
    for (int i = 0; i < count; ++i)
      if (a[i].active == 1 && a[i].score >= b.lowest && a[i].score <= b.highest)
        out += printf_of("%s %d %d\n", a[i].name, a[i].number, a[i].score);
  }
  int current = 0, passed = 0;
  std::int64_t sum = 0;
  std::int32_t highest = 0, lowest = 0;
  for (int i = 0; i < count; ++i) {
    if (a[i].active != 1) continue;
    if (current == 0 || a[i].score > highest) highest = a[i].score;
    if (current == 0 || a[i].score < lowest) lowest = a[i].score;
    if (a[i].score >= 60) ++passed;
    sum += a[i].score;
    ++current;
  }
  const double n = current;
  out += gbk("及格率: ") + printf_of("%.3f", current ? passed / n : 0.0) + gbk(" 平均分: ") +
         printf_of("%.3f", current ? static_cast<double>(sum) / n : 0.0) + gbk(" 最高分: ") +
         printf_of("%.3f", static_cast<double>(highest)) + gbk(" 最低分: ") +
         printf_of("%.3f", static_cast<double>(lowest)) + "\n";
  out += gbk("下列是所有学生排名\n");
  for (int i = 0; i < count; ++i) {
    if (a[i].active != 1) continue;
    ranks[i] = 1;
    for (int j = 0; j < count; ++j)
      if (a[j].active == 1 && a[j].score > a[i].score) ++ranks[i];
    out += printf_of("%s %d %d", a[i].name, a[i].number, a[i].score) + gbk(" 排名:") +
           printf_of("%d\n", ranks[i]);
  }
  return out;
}

// A fixed sequence of numbers, so every run tests the same tables.
struct sequence {
  std::uint32_t state;
  std::uint32_t next(std::uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  }
};

TEST(GradeReport, MatchesThePrintfModelOnTablesOfEverySize) {
  const std::string names[] = {
      "A", "B", "", "ABCDEFGHIJK", gbk("张伟"), gbk("欧阳小明明") + "A", gbk("李娜"), "ESC"};
  const std::int32_t odd_scores[] = {INT32_MIN, INT32_MAX, -5, 0, 150, 100, 90, 89, 80, 79, 60, 59};
  sequence seq{2024};
  for (int round = 0; round < 300; ++round) {
    student_table a{};
    const int count = static_cast<int>(seq.next(table_size + 1));
    for (int i = 0; i < count; ++i) {
      const std::string& name = names[seq.next(std::size(names))];
      const std::string line =
          name + " " + std::to_string(20260000 + seq.next(30)) + " " +
          std::to_string(seq.next(4) == 0 ? odd_scores[seq.next(std::size(odd_scores))]
                                          : static_cast<std::int32_t>(seq.next(101)));
      int n = i;
      append_line(a, n, line.c_str());
      if (seq.next(5) == 0) a[i].active = 0;
    }
    // The same table reported again after changes: nothing of the last
    // report may linger in the next.
    for (int change = 0; change < 3; ++change) {
      int ranks[table_size] = {};
      const std::string expected = model_report(a, count, ranks);
      student_table before;
      std::memcpy(&before, &a, sizeof a);
      const auto t = testing::with_console("", [&](console io) { grade_report(a, count, io.out); });
      ASSERT_EQ(t.out, expected) << "round " << round << " change " << change;
      for (int i = 0; i < table_size; ++i) {
        const std::int32_t rank = i < count && a[i].active == 1 ? ranks[i] : before[i].rank;
        ASSERT_EQ(a[i].rank, rank) << "round " << round << " slot " << i;
      }
      if (count == 0) break;
      const int slot = static_cast<int>(seq.next(static_cast<std::uint32_t>(count)));
      if (seq.next(2) == 0)
        a[slot].score = static_cast<std::int32_t>(seq.next(120)) - 10;
      else
        a[slot].active = 1 - a[slot].active;
    }
  }
}

TEST(GradeReport, FullTableOfTheLongestLinesIsWrittenWhole) {
  // Every line as long as it can be: 11-byte names, the longest numbers,
  // every record in the top band and ranked 1.
  student_table a{};
  int count = 0;
  const std::string line = "ABCDEFGHIJK -2147483648 2147483647\n";
  while (count < table_size) append_line(a, count, line.c_str());
  int ranks[table_size] = {};
  const std::string expected = model_report(a, count, ranks);
  const auto t = testing::with_console("", [&](console io) { grade_report(a, count, io.out); });
  EXPECT_EQ(t.out, expected);
  EXPECT_EQ(a[table_size - 1].rank, 1);
}

}  // namespace
}  // namespace quillmark
