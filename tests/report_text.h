// Test helper: the grade report's layout, written once for every test that
// expects a report, in UTF-8 and made GBK by iconv.
#pragma once

#include <string>

#include "tests/gbk.h"

namespace quillmark::testing {

namespace utf8 {
// The four band headings, from the top band to the bottom one.
inline constexpr const char* band_headings[4] = {
    "下列是90分以上的学生信息\n",
    "下列是80~89分的学生信息\n",
    "下列是60~79分的学生信息\n",
    "下列是60分以下的学生信息\n",
};
// The labels of the statistics line, each before its figure.
inline constexpr const char* pass_rate_label = "及格率: ";
inline constexpr const char* average_label = " 平均分: ";
inline constexpr const char* highest_label = " 最高分: ";
inline constexpr const char* lowest_label = " 最低分: ";
inline constexpr const char* ranking_heading = "下列是所有学生排名\n";
// Between a student's score and rank in the ranking.
inline constexpr const char* rank_label = " 排名:";
}  // namespace utf8

// The statistics line's four figures, as printed, with three decimals.
struct figures {
  std::string pass_rate, average, highest, lowest;
};

// The statistics line, with its line break; the figures are ASCII, so the
// line is in the encoding of the labels given.
inline std::string statistics_line(const figures& f, const std::string& pass_rate_label,
                                   const std::string& average_label,
                                   const std::string& highest_label,
                                   const std::string& lowest_label) {
  return pass_rate_label + f.pass_rate + average_label + f.average + highest_label + f.highest +
         lowest_label + f.lowest + "\n";
}

// A whole report in UTF-8: `bands` the lines under each heading, top band
// first, and `ranking` the lines under the ranking heading.
inline std::string report_utf8(const std::string (&bands)[4], const figures& f,
                               const std::string& ranking) {
  std::string text;
  for (int i = 0; i < 4; ++i) text += utf8::band_headings[i] + bands[i];
  return text +
         statistics_line(f, utf8::pass_rate_label, utf8::average_label, utf8::highest_label,
                         utf8::lowest_label) +
         utf8::ranking_heading + ranking;
}

// The same report in GBK.
inline std::string report(const std::string (&bands)[4], const figures& f,
                          const std::string& ranking) {
  return gbk(report_utf8(bands, f, ranking));
}

}  // namespace quillmark::testing
