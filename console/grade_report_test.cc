#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "console/grade_report.h"
#include "tests/console_streams.h"
#include "tests/gbk.h"
#include "tests/printf_of.h"
#include "tests/sequence.h"
#include "tests/table_text.h"

namespace quillmark {
namespace {

using testing::gbk;
using testing::printf_of;

struct row {
  const char* line;  // UTF-8, appended to the table as GBK
  bool deleted = false;
};

// Fills a fresh table from `rows`; deleted rows get active 0, as delete mode
// leaves them.
int fill(student_table& a, const std::vector<row>& rows) {
  int count = 0;
  for (const row& r : rows) {
    append_line(a, count, testing::gbk(r.line).c_str());
    if (r.deleted) a[count - 1].active = 0;
  }
  return count;
}

std::string run_report(student_table& a, int count) {
  const testing::transcript t =
      testing::with_console("", [&](console io) { grade_report(a, count, io.out); });
  EXPECT_EQ(t.err, "");
  return t.out;
}

// The stored rank of every slot in use, "-" for a deleted one.
std::string stored_ranks(const student_table& a, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ' ';
    out += a[i].active == 1 ? std::to_string(a[i].rank) : "-";
  }
  return out;
}

struct figures {
  const char* pass_rate;
  const char* average;
  const char* highest;
  const char* lowest;
};

// The whole report in GBK, from the UTF-8 lines under each heading.
std::string expected_report(const std::string& band_90, const std::string& band_80,
                            const std::string& band_60, const std::string& band_0, const figures& f,
                            const std::string& ranking) {
  return testing::gbk("下列是90分以上的学生信息\n" + band_90 + "下列是80~89分的学生信息\n" +
                      band_80 + "下列是60~79分的学生信息\n" + band_60 +
                      "下列是60分以下的学生信息\n" + band_0 + "及格率: " + f.pass_rate +
                      " 平均分: " + f.average + " 最高分: " + f.highest + " 最低分: " + f.lowest +
                      "\n下列是所有学生排名\n" + ranking);
}

struct report_case {
  const char* what;
  std::vector<row> rows;
  const char* band_90;
  const char* band_80;
  const char* band_60;
  const char* band_0;
  figures stats;
  const char* ranking;
  const char* ranks;  // stored rank of each slot, "-" for deleted ones
};

TEST(GradeReport, PrintsBandsStatisticsAndRanksOfTheCurrentRecords) {
  const report_case cases[] = {
      {"three in the top band, one in the second",
       {{"张三 1001 95"}, {"李四 1002 95"}, {"王五 1003 90"}, {"赵六 1004 85"}},
       "张三 1001 95\n李四 1002 95\n王五 1003 90\n",
       "赵六 1004 85\n",
       "",
       "",
       {"1.000", "91.250", "95.000", "85.000"},
       "张三 1001 95 排名:1\n李四 1002 95 排名:1\n王五 1003 90 排名:3\n赵六 1004 85 排名:4\n",
       "1 1 3 4"},
      {"59 and 60 on either side of the pass mark",
       {{"A 1 100"}, {"B 2 59"}, {"C 3 60"}},
       "A 1 100\n",
       "",
       "C 3 60\n",
       "B 2 59\n",
       {"0.667", "73.000", "100.000", "59.000"},
       "A 1 100 排名:1\nB 2 59 排名:3\nC 3 60 排名:2\n",
       "1 3 2"},
      {"a deleted 40 counts nowhere, not even in the divisor",
       {{"A 1 80"}, {"B 2 40", true}, {"C 3 80"}, {"D 4 80"}},
       "",
       "A 1 80\nC 3 80\nD 4 80\n",
       "",
       "",
       {"1.000", "80.000", "80.000", "80.000"},
       "A 1 80 排名:1\nC 3 80 排名:1\nD 4 80 排名:1\n",
       "1 - 1 1"},
      {"a deleted top score neither leads nor takes a rank",
       {{"A 1 95", true}, {"B 2 80"}, {"C 3 70"}},
       "",
       "B 2 80\n",
       "C 3 70\n",
       "",
       {"1.000", "75.000", "80.000", "70.000"},
       "B 2 80 排名:1\nC 3 70 排名:2\n",
       "- 1 2"},
      {"an empty table", {}, "", "", "", "", {"0.000", "0.000", "0.000", "0.000"}, "", ""},
      {"a table whose records are all deleted",
       {{"A 1 70", true}, {"B 2 90", true}},
       "",
       "",
       "",
       "",
       {"0.000", "0.000", "0.000", "0.000"},
       "",
       "- -"},
      {"a lone 150 is both highest and lowest",
       {{"A 1 150"}},
       "A 1 150\n",
       "",
       "",
       "",
       {"1.000", "150.000", "150.000", "150.000"},
       "A 1 150 排名:1\n",
       "1"},
      {"a lone -5 is both highest and lowest",
       {{"A 1 -5"}},
       "",
       "",
       "",
       "A 1 -5\n",
       {"0.000", "-5.000", "-5.000", "-5.000"},
       "A 1 -5 排名:1\n",
       "1"},
      {"a lone 0 has rank 1",
       {{"A 1 0"}},
       "",
       "",
       "",
       "A 1 0\n",
       {"0.000", "0.000", "0.000", "0.000"},
       "A 1 0 排名:1\n",
       "1"},
      {"a score above 100 ranks first",
       {{"A 1 150"}, {"B 2 100"}, {"C 3 60"}},
       "A 1 150\nB 2 100\n",
       "",
       "C 3 60\n",
       "",
       {"1.000", "103.333", "150.000", "60.000"},
       "A 1 150 排名:1\nB 2 100 排名:2\nC 3 60 排名:3\n",
       "1 2 3"},
      {"negative and zero scores rank among themselves",
       {{"A 1 -5"}, {"B 2 0"}, {"C 3 -3"}},
       "",
       "",
       "",
       "A 1 -5\nB 2 0\nC 3 -3\n",
       {"0.000", "-2.667", "0.000", "-5.000"},
       "A 1 -5 排名:3\nB 2 0 排名:1\nC 3 -3 排名:2\n",
       "3 1 2"},
      {"equal scores keep table order, ranks are not sorted",
       {{"A 1 80"}, {"B 2 90"}, {"C 3 80"}, {"D 4 90"}, {"E 5 70"}},
       "B 2 90\nD 4 90\n",
       "A 1 80\nC 3 80\n",
       "E 5 70\n",
       "",
       {"1.000", "82.000", "90.000", "70.000"},
       "A 1 80 排名:3\nB 2 90 排名:1\nC 3 80 排名:3\nD 4 90 排名:1\nE 5 70 排名:5\n",
       "3 1 3 1 5"},
      // The 32-bit extremes also make a 32-bit running sum overflow.
      {"band borders, scores above 100 and below 0",
       {{"A 1 90"},
        {"B 2 89"},
        {"C 3 80"},
        {"D 4 79"},
        {"E 5 60"},
        {"F 6 59"},
        {"G 7 101"},
        {"H 8 -1"},
        {"I 9 2147483647"},
        {"J 10 -2147483648"}},
       "A 1 90\nG 7 101\nI 9 2147483647\n",
       "B 2 89\nC 3 80\n",
       "D 4 79\nE 5 60\n",
       "F 6 59\nH 8 -1\nJ 10 -2147483648\n",
       {"0.700", "55.600", "2147483647.000", "-2147483648.000"},
       "A 1 90 排名:3\nB 2 89 排名:4\nC 3 80 排名:5\nD 4 79 排名:6\nE 5 60 排名:7\n"
       "F 6 59 排名:8\nG 7 101 排名:2\nH 8 -1 排名:9\nI 9 2147483647 排名:1\n"
       "J 10 -2147483648 排名:10\n",
       "3 4 5 6 7 8 2 9 1 10"},
      {"an empty record line and names as typed",
       {{""}, {"学生甲乙 7 61"}, {"x 8 61"}},
       "",
       "",
       "学生甲乙 7 61\nx 8 61\n",
       " 0 0\n",
       {"0.667", "40.667", "61.000", "0.000"},
       " 0 0 排名:3\n学生甲乙 7 61 排名:1\nx 8 61 排名:1\n",
       "3 1 1"},
  };
  for (const report_case& c : cases) {
    student_table a{};
    const int count = fill(a, c.rows);
    EXPECT_EQ(run_report(a, count),
              expected_report(c.band_90, c.band_80, c.band_60, c.band_0, c.stats, c.ranking))
        << c.what;
    EXPECT_EQ(stored_ranks(a, count), c.ranks) << c.what;
  }
}

TEST(GradeReport, AveragesAFullTableExactlyEvenWhenTheSumPassesThirtyTwoBits) {
  const struct {
    const char* score;
    int band_index;  // 0 for the top band, 3 for the bottom
    figures stats;
  } cases[] = {
      {"99", 0, {"1.000", "99.000", "99.000", "99.000"}},
      {"2147483647", 0, {"1.000", "2147483647.000", "2147483647.000", "2147483647.000"}},
      {"-2147483648", 3, {"0.000", "-2147483648.000", "-2147483648.000", "-2147483648.000"}},
  };
  for (const auto& c : cases) {
    student_table a{};
    int count = 0;
    std::string listed, ranking, ranks;
    for (int i = 1; i <= 100; ++i) {
      const std::string line = "S" + std::to_string(i) + " " + std::to_string(i) + " " + c.score;
      append_line(a, count, line.c_str());
      listed += line + "\n";
      ranking += line + " 排名:1\n";
      ranks += i == 1 ? "1" : " 1";
    }
    std::string bands[4];
    bands[c.band_index] = listed;
    EXPECT_EQ(run_report(a, count),
              expected_report(bands[0], bands[1], bands[2], bands[3], c.stats, ranking))
        << c.score;
    EXPECT_EQ(stored_ranks(a, count), ranks) << c.score;
  }
}

TEST(GradeReport, RecomputesEveryRankSoNoneIsLeftFromAnEarlierReport) {
  student_table a{};
  const int count = fill(a, {{"A 1 90"}, {"B 2 80"}, {"C 3 70"}});
  run_report(a, count);
  ASSERT_EQ(stored_ranks(a, count), "1 2 3");

  // Scores changed between two reports, as change mode would.
  a[0].score = -5;
  a[1].score = 0;
  EXPECT_EQ(run_report(a, count), expected_report("", "", "C 3 70\n", "A 1 -5\nB 2 0\n",
                                                  {"0.333", "21.667", "70.000", "-5.000"},
                                                  "A 1 -5 排名:3\nB 2 0 排名:2\nC 3 70 排名:1\n"));
  EXPECT_EQ(stored_ranks(a, count), "3 2 1");

  // A deletion between two reports moves everyone below it up.
  a[2].active = 0;
  EXPECT_EQ(run_report(a, count),
            expected_report("", "", "", "A 1 -5\nB 2 0\n", {"0.000", "-2.500", "0.000", "-5.000"},
                            "A 1 -5 排名:2\nB 2 0 排名:1\n"));
  EXPECT_EQ(stored_ranks(a, count), "2 1 -");
}

TEST(GradeReport, ReportsAfreshAfterEveryKindOfChangeAndAlikeWithoutOne) {
  // The steps run in order on one table, each reported after its change.
  student_table a{};
  int count = fill(a, {{"A 1 90"}, {"B 2 80"}, {"C 3 70"}});
  const std::string first = expected_report("A 1 90\n", "B 2 80\n", "C 3 70\n", "",
                                            {"1.000", "80.000", "90.000", "70.000"},
                                            "A 1 90 排名:1\nB 2 80 排名:2\nC 3 70 排名:3\n");
  const std::string without_a = expected_report("B 2 95\n", "D 4 85\n", "C 3 70\n", "",
                                                {"1.000", "83.333", "95.000", "70.000"},
                                                "B 2 95 排名:1\nC 3 70 排名:3\nD 4 85 排名:2\n");
  const struct {
    const char* what;
    void (*change)(student_table& a, int& count);
    std::string report;
    const char* ranks;
  } steps[] = {
      {"the first report", [](student_table&, int&) {}, first, "1 2 3"},
      {"nothing changed", [](student_table&, int&) {}, first, "1 2 3"},
      {"a record added", [](student_table& t, int& n) { append_line(t, n, "D 4 85"); },
       expected_report("A 1 90\n", "B 2 80\nD 4 85\n", "C 3 70\n", "",
                       {"1.000", "81.250", "90.000", "70.000"},
                       "A 1 90 排名:1\nB 2 80 排名:3\nC 3 70 排名:4\nD 4 85 排名:2\n"),
       "1 3 4 2"},
      {"a score changed", [](student_table& t, int&) { t[1].score = 95; },
       expected_report("A 1 90\nB 2 95\n", "D 4 85\n", "C 3 70\n", "",
                       {"1.000", "85.000", "95.000", "70.000"},
                       "A 1 90 排名:2\nB 2 95 排名:1\nC 3 70 排名:4\nD 4 85 排名:3\n"),
       "2 1 4 3"},
      {"a record deleted", [](student_table& t, int&) { t[0].active = 0; }, without_a, "- 1 3 2"},
      {"a deleted record's score changed", [](student_table& t, int&) { t[0].score = 10; },
       without_a, "- 1 3 2"},
      {"a stored rank overwritten", [](student_table& t, int&) { t[1].rank = 0; }, without_a,
       "- 1 3 2"},
      // Shows that the score changed while deleted was not lost.
      {"the deleted record current again", [](student_table& t, int&) { t[0].active = 1; },
       expected_report("B 2 95\n", "D 4 85\n", "C 3 70\n", "A 1 10\n",
                       {"0.750", "65.000", "95.000", "10.000"},
                       "A 1 10 排名:4\nB 2 95 排名:1\nC 3 70 排名:3\nD 4 85 排名:2\n"),
       "4 1 3 2"},
  };
  for (const auto& step : steps) {
    step.change(a, count);
    EXPECT_EQ(run_report(a, count), step.report) << step.what;
    EXPECT_EQ(stored_ranks(a, count), step.ranks) << step.what;
  }
}

TEST(GradeReport, ReportsEachOfTwoTablesAfterTheOther) {
  student_table x{}, y{};
  const int x_count = fill(x, {{"A 1 90"}, {"B 2 80"}});
  const int y_count = fill(y, {{"A 1 90"}, {"B 2 60"}});
  const std::string x_report =
      expected_report("A 1 90\n", "B 2 80\n", "", "", {"1.000", "85.000", "90.000", "80.000"},
                      "A 1 90 排名:1\nB 2 80 排名:2\n");
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(run_report(x, x_count), x_report) << round;
    EXPECT_EQ(run_report(y, y_count), expected_report("A 1 90\n", "", "B 2 60\n", "",
                                                      {"1.000", "75.000", "90.000", "60.000"},
                                                      "A 1 90 排名:1\nB 2 60 排名:2\n"))
        << round;
    // A smaller count of the same table is another table.
    EXPECT_EQ(run_report(x, 1),
              expected_report("A 1 90\n", "", "", "", {"1.000", "90.000", "90.000", "90.000"},
                              "A 1 90 排名:1\n"))
        << round;
  }
}

TEST(GradeReport, ReadsNoInputAndChangesNothingButTheRanksOfCurrentRecords) {
  student_table a{};
  const int count = fill(a, {{"A 1 90"}, {"B 2 80", true}});
  const testing::transcript t =
      testing::with_console("c\nESC\n", [&](console io) { grade_report(a, count, io.out); });
  EXPECT_EQ(t.unread, "c\nESC\n");
  EXPECT_EQ(testing::show(a, count), "A|1|90|1|1\nB|2|80|0|0\n");
}

// The grade report against a plain model of it built with printf: every
// band line "%s %d %d", the statistics line with "%.3f", and each rank as one
// more than the number of current records with a higher score. The report
// of `a` as the formats describe it, and the rank of each slot.
std::string model_report(const student_table& a, int count, int (&ranks)[100]) {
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
  // The statistics another way than the report's running figures: the
  // current scores sorted and summed in long double, exactly for 100 scores
  // of 32 bits; the pass count read off the sorted order.
  std::vector<long double> scores;
  for (int i = 0; i < count; ++i)
    if (a[i].active == 1) scores.push_back(a[i].score);
  std::sort(scores.begin(), scores.end());
  const long double n = static_cast<long double>(scores.size());
  const long double sum = std::accumulate(scores.begin(), scores.end(), 0.0L);
  const long double passed = static_cast<long double>(
      scores.end() - std::lower_bound(scores.begin(), scores.end(), 60.0L));
  // A quotient rounded to long double and then to double is the quotient
  // rounded to double once: with a divisor below 2048, the exact quotient is
  // never within half a long double step of the point halfway between two
  // doubles.
  const auto figure = [](long double x) { return printf_of("%.3f", static_cast<double>(x)); };
  out += gbk("及格率: ") + figure(n != 0 ? passed / n : 0) + gbk(" 平均分: ") +
         figure(n != 0 ? sum / n : 0) + gbk(" 最高分: ") + figure(n != 0 ? scores.back() : 0) +
         gbk(" 最低分: ") + figure(n != 0 ? scores.front() : 0) + "\n";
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

TEST(GradeReport, MatchesThePrintfModelOnTablesOfEverySize) {
  const std::string names[] = {
      "A", "B", "", "ABCDEFGHIJK", gbk("张伟"), gbk("欧阳小明明") + "A", gbk("李娜"), "ESC"};
  const std::int32_t odd_scores[] = {INT32_MIN, INT32_MAX, -5, 0, 150, 100, 90, 89, 80, 79, 60, 59};
  testing::sequence seq{2024};
  for (int round = 0; round < 300; ++round) {
    student_table a{};
    const int count = static_cast<int>(seq.next(101));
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
      int ranks[100] = {};
      const std::string expected = model_report(a, count, ranks);
      student_table before;
      std::memcpy(&before, &a, sizeof a);
      ASSERT_EQ(run_report(a, count), expected) << "round " << round << " change " << change;
      for (int i = 0; i < 100; ++i) {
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
  for (int i = 0; i < 100; ++i) append_line(a, count, line.c_str());
  ASSERT_EQ(count, 100);
  int ranks[100] = {};
  const std::string expected = model_report(a, count, ranks);
  EXPECT_EQ(run_report(a, count), expected);
  EXPECT_EQ(a[99].rank, 1);
}

}  // namespace
}  // namespace quillmark
