// The grade report on class books filled line by line: the report's bytes,
// the ranks it stores, and a printf model on random books.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "console/grade_report.h"
#include "records/ranking.h"
#include "tests/console_streams.h"
#include "tests/gbk.h"
#include "tests/printf_of.h"
#include "tests/report_text.h"
#include "tests/sequence.h"
#include "tests/table_text.h"

namespace quillmark {
namespace {

using testing::figures;
using testing::gbk;
using testing::printf_of;
using testing::report;

struct row {
  const char* line;  // UTF-8, appended to the book as GBK
  bool deleted = false;
};

// Appends `rows` to `book`, deleting each deleted row through the book, by
// its number, right after it is appended.
void fill(class_book& book, const std::vector<row>& rows) {
  for (const row& r : rows) {
    book.append_line(gbk(r.line).c_str());
    if (r.deleted) {
      EXPECT_EQ(book.delete_numbered(book[book.count() - 1].number), 1) << r.line;
    }
  }
}

std::string run_report(class_book& book) {
  const testing::transcript t =
      testing::with_console("", [&](console io) { grade_report(book, io.out); });
  EXPECT_EQ(t.err, "");
  return t.out;
}

// The stored rank of every slot in use, "-" for a deleted one.
std::string stored_ranks(const class_book& book) {
  std::string out;
  for (int i = 0; i < book.count(); ++i) {
    if (i > 0) out += ' ';
    out += is_current(book[i]) ? std::to_string(book[i].rank) : "-";
  }
  return out;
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
    class_book book;
    fill(book, c.rows);
    EXPECT_EQ(run_report(book),
              report({c.band_90, c.band_80, c.band_60, c.band_0}, c.stats, c.ranking))
        << c.what;
    EXPECT_EQ(stored_ranks(book), c.ranks) << c.what;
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
    class_book book;
    std::string listed, ranking, ranks;
    for (int i = 1; i <= 100; ++i) {
      const std::string line = "S" + std::to_string(i) + " " + std::to_string(i) + " " + c.score;
      book.append_line(line.c_str());
      listed += line + "\n";
      ranking += line + testing::utf8::rank_label + "1\n";
      ranks += i == 1 ? "1" : " 1";
    }
    std::string bands[4];
    bands[c.band_index] = listed;
    EXPECT_EQ(run_report(book), report(bands, c.stats, ranking)) << c.score;
    EXPECT_EQ(stored_ranks(book), ranks) << c.score;
  }
}

TEST(GradeReport, RecomputesEveryRankSoNoneIsLeftFromAnEarlierReport) {
  class_book book;
  fill(book, {{"A 1 90"}, {"B 2 80"}, {"C 3 70"}});
  run_report(book);
  ASSERT_EQ(stored_ranks(book), "1 2 3");

  // Scores changed between two reports, as change mode would.
  book.change_score_numbered(1, -5);
  book.change_score_numbered(2, 0);
  EXPECT_EQ(run_report(book),
            report({"", "", "C 3 70\n", "A 1 -5\nB 2 0\n"}, {"0.333", "21.667", "70.000", "-5.000"},
                   "A 1 -5 排名:3\nB 2 0 排名:2\nC 3 70 排名:1\n"));
  EXPECT_EQ(stored_ranks(book), "3 2 1");

  // A deletion between two reports moves everyone below it up.
  book.delete_numbered(3);
  EXPECT_EQ(run_report(book),
            report({"", "", "", "A 1 -5\nB 2 0\n"}, {"0.000", "-2.500", "0.000", "-5.000"},
                   "A 1 -5 排名:2\nB 2 0 排名:1\n"));
  EXPECT_EQ(stored_ranks(book), "2 1 -");
}

TEST(GradeReport, ReportsAfreshAfterEveryKindOfChangeAndAlikeWithoutOne) {
  // The steps run in order on one book, each reported after its change.
  class_book book;
  fill(book, {{"A 1 90"}, {"B 2 80"}, {"C 3 70"}});
  const std::string first =
      report({"A 1 90\n", "B 2 80\n", "C 3 70\n", ""}, {"1.000", "80.000", "90.000", "70.000"},
             "A 1 90 排名:1\nB 2 80 排名:2\nC 3 70 排名:3\n");
  const std::string without_a =
      report({"B 2 95\n", "D 4 85\n", "C 3 70\n", ""}, {"1.000", "83.333", "95.000", "70.000"},
             "B 2 95 排名:1\nC 3 70 排名:3\nD 4 85 排名:2\n");
  const struct {
    const char* what;
    void (*change)(class_book& book);
    std::string report;
    const char* ranks;
  } steps[] = {
      {"the first report", [](class_book&) {}, first, "1 2 3"},
      {"nothing changed", [](class_book&) {}, first, "1 2 3"},
      {"a record added", [](class_book& b) { b.append_line("D 4 85"); },
       report({"A 1 90\n", "B 2 80\nD 4 85\n", "C 3 70\n", ""},
              {"1.000", "81.250", "90.000", "70.000"},
              "A 1 90 排名:1\nB 2 80 排名:3\nC 3 70 排名:4\nD 4 85 排名:2\n"),
       "1 3 4 2"},
      {"a score changed", [](class_book& b) { b.change_score_numbered(2, 95); },
       report({"A 1 90\nB 2 95\n", "D 4 85\n", "C 3 70\n", ""},
              {"1.000", "85.000", "95.000", "70.000"},
              "A 1 90 排名:2\nB 2 95 排名:1\nC 3 70 排名:4\nD 4 85 排名:3\n"),
       "2 1 4 3"},
      {"a record deleted", [](class_book& b) { b.delete_numbered(1); }, without_a, "- 1 3 2"},
      {"a deleted record's score changed", [](class_book& b) { b.change_score_numbered(1, 10); },
       without_a, "- 1 3 2"},
      {"a stored rank overwritten", [](class_book& b) { b.set_rank(1, 0); }, without_a, "- 1 3 2"},
  };
  for (const auto& step : steps) {
    step.change(book);
    EXPECT_EQ(run_report(book), step.report) << step.what;
    EXPECT_EQ(stored_ranks(book), step.ranks) << step.what;
  }
}

TEST(GradeReport, ReportsEachOfTwoBooksAfterTheOther) {
  class_book x, y;
  fill(x, {{"A 1 90"}, {"B 2 80"}});
  fill(y, {{"A 1 90"}, {"B 2 60"}});
  const std::string x_report =
      report({"A 1 90\n", "B 2 80\n", "", ""}, {"1.000", "85.000", "90.000", "80.000"},
             "A 1 90 排名:1\nB 2 80 排名:2\n");
  const std::string y_report =
      report({"A 1 90\n", "", "B 2 60\n", ""}, {"1.000", "75.000", "90.000", "60.000"},
             "A 1 90 排名:1\nB 2 60 排名:2\n");
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(run_report(x), x_report) << round;
    EXPECT_EQ(run_report(y), y_report) << round;
  }
}

TEST(GradeReport, ReadsNoInputAndChangesNothingButTheRanksOfCurrentRecords) {
  class_book book;
  fill(book, {{"A 1 90"}, {"B 2 80", true}});
  const testing::transcript t =
      testing::with_console("c\nESC\n", [&](console io) { grade_report(book, io.out); });
  EXPECT_EQ(t.unread, "c\nESC\n");
  std::string shown;
  for (int i = 0; i < book.count(); ++i) shown += testing::show(book[i]) + "\n";
  EXPECT_EQ(shown, "A|1|90|1|1\nB|2|80|0|0\n");
}

// The grade report against a plain model of it built with printf: every
// band line "%s %d %d", the statistics line with "%.3f", and each rank as one
// more than the number of current records with a higher score. The report
// of `book` as the formats describe it, and the rank of each slot.
std::string model_report(const class_book& book, int (&ranks)[100]) {
  const struct {
    std::int64_t lowest, highest;
  } bands[] = {{90, INT64_MAX}, {80, 89}, {60, 79}, {INT64_MIN, 59}};
  const int count = book.count();
  std::string out;
  for (int b = 0; b < 4; ++b) {
    out += gbk(testing::utf8::band_headings[b]);
    for (int i = 0; i < count; ++i) {
      const student& s = book[i];
      if (is_current(s) && s.score >= bands[b].lowest && s.score <= bands[b].highest)
        out += printf_of("%s %d %d\n", s.name, s.number, s.score);
    }
  }
  // The statistics another way than the report's running figures: the
  // current scores sorted and summed in long double, exactly for 100 scores
  // of 32 bits; the pass count read off the sorted order.
  std::vector<long double> scores;
  for (int i = 0; i < count; ++i)
    if (is_current(book[i])) scores.push_back(book[i].score);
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
  out += testing::statistics_line(
      {figure(n != 0 ? passed / n : 0), figure(n != 0 ? sum / n : 0),
       figure(n != 0 ? scores.back() : 0), figure(n != 0 ? scores.front() : 0)},
      gbk(testing::utf8::pass_rate_label), gbk(testing::utf8::average_label),
      gbk(testing::utf8::highest_label), gbk(testing::utf8::lowest_label));
  out += gbk(testing::utf8::ranking_heading);
  for (int i = 0; i < count; ++i) {
    const student& s = book[i];
    if (!is_current(s)) continue;
    ranks[i] = 1;
    for (int j = 0; j < count; ++j)
      if (is_current(book[j]) && book[j].score > s.score) ++ranks[i];
    out += printf_of("%s %d %d", s.name, s.number, s.score) + gbk(testing::utf8::rank_label) +
           printf_of("%d\n", ranks[i]);
  }
  return out;
}

TEST(GradeReport, MatchesThePrintfModelOnTablesOfEverySize) {
  const std::string names[] = {
      "A", "B", "", "ABCDEFGHIJK", gbk("张伟"), gbk("欧阳小明明") + "A", gbk("李娜"), "ESC"};
  const std::int32_t odd_scores[] = {INT32_MIN, INT32_MAX, -5, 0, 150, 100, 90, 89, 80, 79, 60, 59};
  constexpr std::int32_t first_number = 20260000;
  testing::sequence seq{2024};
  for (int round = 0; round < 300; ++round) {
    class_book book;
    const int count = static_cast<int>(seq.next(101));
    for (int i = 0; i < count; ++i) {
      const std::string& name = names[seq.next(std::size(names))];
      const std::string line =
          name + " " + std::to_string(first_number + seq.next(30)) + " " +
          std::to_string(seq.next(4) == 0 ? odd_scores[seq.next(std::size(odd_scores))]
                                          : static_cast<std::int32_t>(seq.next(101)));
      book.append_line(line.c_str());
    }
    // Deletions go by number, so each takes every record of that number.
    for (int d = static_cast<int>(seq.next(4)); d > 0; --d)
      book.delete_numbered(first_number + static_cast<std::int32_t>(seq.next(30)));
    // The same book reported again after changes: nothing of the last
    // report may linger in the next.
    for (int change = 0; change < 3; ++change) {
      int ranks[100] = {};
      const std::string expected = model_report(book, ranks);
      std::int32_t ranks_before[100];
      for (int i = 0; i < 100; ++i) ranks_before[i] = book[i].rank;
      ASSERT_EQ(run_report(book), expected) << "round " << round << " change " << change;
      // The ranks on their own, for whatever else lists them, are the report's.
      std::int32_t ranked[100];
      rank_current_records(book, ranked);
      for (int i = 0; i < 100; ++i) {
        const bool current = i < count && is_current(book[i]);
        const std::int32_t rank = current ? ranks[i] : ranks_before[i];
        ASSERT_EQ(book[i].rank, rank) << "round " << round << " slot " << i;
        ASSERT_EQ(ranked[i], current ? ranks[i] : 0) << "round " << round << " slot " << i;
      }
      if (count == 0) break;
      const student& s = book[static_cast<int>(seq.next(static_cast<std::uint32_t>(count)))];
      switch (seq.next(3)) {
        case 0:
          book.change_score_numbered(s.number, static_cast<std::int32_t>(seq.next(120)) - 10);
          break;
        case 1:
          book.change_score_named(s.name, static_cast<std::int32_t>(seq.next(120)) - 10);
          break;
        default:
          book.delete_numbered(s.number);
          break;
      }
    }
  }
}

TEST(GradeReport, FullTableOfTheLongestLinesIsWrittenWhole) {
  // Every line as long as it can be: 11-byte names, the longest numbers,
  // every record in the top band and ranked 1.
  class_book book;
  for (int i = 0; i < 100; ++i) book.append_line("ABCDEFGHIJK -2147483648 2147483647\n");
  ASSERT_EQ(book.count(), 100);
  int ranks[100] = {};
  const std::string expected = model_report(book, ranks);
  EXPECT_EQ(run_report(book), expected);
  EXPECT_EQ(book[99].rank, 1);
}

TEST(GradeReport, FullTableOfTheWidestShownLinesIsWrittenWhole) {
  // Names of 11 control bytes, each shown as \xNN, and the longest numbers:
  // the most that a report can hold.
  class_book book;
  for (int i = 0; i < 100; ++i)
    book.append_line("\x01\x02\x03\x04\x05\x06\x07\x7f\x10\x1b\x1f -2147483648 -2147483648\n");
  ASSERT_EQ(book.count(), 100);
  const std::string shown =
      "\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x7f\\x10\\x1b\\x1f -2147483648 -2147483648";
  std::string expected;
  for (int b = 0; b < 4; ++b) {
    expected += gbk(testing::utf8::band_headings[b]);
    if (b == 3)
      for (int i = 0; i < 100; ++i) expected += shown + "\n";
  }
  expected += testing::statistics_line(
      {"0.000", "-2147483648.000", "-2147483648.000", "-2147483648.000"},
      gbk(testing::utf8::pass_rate_label), gbk(testing::utf8::average_label),
      gbk(testing::utf8::highest_label), gbk(testing::utf8::lowest_label));
  expected += gbk(testing::utf8::ranking_heading);
  for (int i = 0; i < 100; ++i) expected += shown + gbk(testing::utf8::rank_label) + "1\n";
  EXPECT_EQ(run_report(book), expected);
}

}  // namespace
}  // namespace quillmark
