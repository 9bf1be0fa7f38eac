// Add mode driven with input in memory: the records it appends, what it
// prints, what it leaves in the buffer and of the input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/add_mode.h"
#include "tests/console_streams.h"
#include "tests/gbk.h"
#include "tests/table_text.h"

namespace quillmark {
namespace {

using testing::gbk;
using testing::with_console;

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Slots 0 .. count()-1 of `book`, one record a line.
std::string show(const class_book& book) {
  std::string text;
  for (int i = 0; i < book.count(); ++i) text += testing::show(book[i]) + "\n";
  return text;
}

bool all_zero(const student& s) {
  static const student zero{};
  return std::memcmp(&s, &zero, sizeof s) == 0;
}

TEST(AddMode, AppendsEveryTypedLineUntilTheEscLine) {
  const struct {
    std::string input;   // UTF-8
    std::string added;   // the slots after the two the table starts with
    std::string buffer;  // afterwards
    std::string unread;
    std::string err;
  } cases[] = {
      {"A 1001 95\nB 1002 58\nESC\n", "A|1001|95|0|1\nB|1002|58|0|1\n", "ESC\n", "", ""},
      {"A 1001 95\nESC\nB 1002 58\n", "A|1001|95|0|1\n", "ESC\n", "B 1002 58\n", ""},
      {"ESC\n", "", "ESC\n", "", ""},
      // A line of white space adds nothing and says nothing.
      {"\nESC\n", "", "ESC\n", "", ""},
      {" \t\v\f\r\n\n  \nESC\n", "", "ESC\n", "", ""},
      // Only the exact bytes E, S, C and a line break end the mode; the
      // others are no records either.
      {"esc\nESC \n ESC\nESC\r\nESC\n", "", "ESC\n", "",
       "此行不是“姓名 学号 成绩”，未添加: esc\n"
       "结束请输入大写字母ESC\n"
       "此行不是“姓名 学号 成绩”，未添加: ESC \n"
       "此行不是“姓名 学号 成绩”，未添加:  ESC\n"
       "此行不是“姓名 学号 成绩”，未添加: ESC\\x0d\n"},
      // The Esc key, and esc in other cases, get a hint on how to end.
      {"\x1b\nESC\n", "", "ESC\n", "", "姓名含有无效字符，未添加: \\x1b\n结束请输入大写字母ESC\n"},
      {"Esc\neSC\nesC\nESc\nES\n", "", "ES\n", "",
       "此行不是“姓名 学号 成绩”，未添加: Esc\n结束请输入大写字母ESC\n"
       "此行不是“姓名 学号 成绩”，未添加: eSC\n结束请输入大写字母ESC\n"
       "此行不是“姓名 学号 成绩”，未添加: esC\n结束请输入大写字母ESC\n"
       "此行不是“姓名 学号 成绩”，未添加: ESc\n结束请输入大写字母ESC\n"
       "此行不是“姓名 学号 成绩”，未添加: ES\n"},
      // Full-width spaces and digits get a hint to use half-width ones.
      {"孙悟空　20260120　80\n孙悟空 20260120 ８８\nESC\n", "", "ESC\n", "",
       "此行不是“姓名 学号 成绩”，未添加: 孙悟空　20260120　80\n请用半角的空格和数字\n"
       "此行不是“姓名 学号 成绩”，未添加: 孙悟空 20260120 ８８\n请用半角的空格和数字\n"},
      // 啊“ is B0 A1 A1 B0: the trail byte of one character and the lead
      // of the next are no full-width space.
      {"啊“ 1 x\nESC\n", "", "ESC\n", "", "此行不是“姓名 学号 成绩”，未添加: 啊“ 1 x\n"},
      {"A 1001 95 extra words\n\tB  1002\nESC\n", "", "ESC\n", "",
       "此行不是“姓名 学号 成绩”，未添加: A 1001 95 extra words\n"
       "此行不是“姓名 学号 成绩”，未添加: \\x09B  1002\n"},
      {"李娜 1001 72.5\n张伟 1 九十\nESC\n", "", "ESC\n", "",
       "此行不是“姓名 学号 成绩”，未添加: 李娜 1001 72.5\n"
       "此行不是“姓名 学号 成绩”，未添加: 张伟 1 九十\n"},
      {"张伟 202601150001 95\nA 1 -2147483649\nESC\n", "", "ESC\n", "",
       "学号或成绩超出范围，未添加: 张伟 202601150001 95\n"
       "学号或成绩超出范围，未添加: A 1 -2147483649\n"},
      // A number or score typed in another form than the saved one is named
      // with both forms, after the range.
      {"A 2147483647 -2147483648\nB -0 +5\r\nESC\n", "A|2147483647|-2147483648|0|1\nB|0|5|0|1\n",
       "ESC\n", "",
       "注意：成绩-2147483648不在0到100之间\n注意：学号-0将保存为0\n注意：成绩+5将保存为5\n"},
      {"赵六 04 66\nC 00 -007\nD 0 0\nE -10 +100\nESC\n",
       "赵六|4|66|0|1\nC|0|-7|0|1\nD|0|0|0|1\nE|-10|100|0|1\n", "ESC\n", "",
       "注意：学号04将保存为4\n注意：成绩-7不在0到100之间\n注意：学号00将保存为0\n"
       "注意：成绩-007将保存为-7\n注意：成绩+100将保存为100\n"},
      // A score outside 0 to 100 is added, with a note.
      {"林涛 20260151 150\nA 1 100\nB 2 0\nC 3 -1\nESC\n",
       "林涛|20260151|150|0|1\nA|1|100|0|1\nB|2|0|0|1\nC|3|-1|0|1\n", "ESC\n", "",
       "注意：成绩150不在0到100之间\n注意：成绩-1不在0到100之间\n"},
      {"张三 1005 88\nESC\n", "张三|1005|88|0|1\n", "ESC\n", "", ""},
      {"ABCDEFGHIJKLMN 1 2\nESC\n", "ABCDEFGHIJK|1|2|0|1\n", "ESC\n", "",
       "姓名超过5个汉字（11字节），已截断为: ABCDEFGHIJK\n"},
      // A refused line gets no cut warning.
      {"ABCDEFGHIJKLMN 1 x\nESC\n", "", "ESC\n", "",
       "此行不是“姓名 学号 成绩”，未添加: ABCDEFGHIJKLMN 1 x\n"},
      // The end of input ends the mode; the last line stays in the buffer.
      {"A 1001 95\nc 1005 40", "A|1001|95|0|1\nc|1005|40|0|1\n", "c 1005 40", "", ""},
      {"A 1001 95\n", "A|1001|95|0|1\n", "A 1001 95\n", "", ""},
      {"ESC", "", "ESC", "", "此行不是“姓名 学号 成绩”，未添加: ESC\n"},
      {"c\n", "", "c\n", "", "此行不是“姓名 学号 成绩”，未添加: c\n"},
      {"", "", "old", "", ""},
      // A line of 999 bytes or more comes in pieces, each judged on its own.
      {"A 1 2" + blanks(993) + "\nESC\n", "A|1|2|0|1\n", "ESC\n", "", ""},
      {"A 1 2" + blanks(994) + "\nESC\n", "A|1|2|0|1\n", "ESC\n", "", ""},
      {blanks(997) + "A 1 2\nESC\n", "", "ESC\n", "",
       "此行不是“姓名 学号 成绩”，未添加: " + blanks(997) +
           "A \n"
           "此行不是“姓名 学号 成绩”，未添加: 1 2\n"},
  };
  for (const auto& c : cases) {
    class_book book;
    book.append_line("Old 1000 77\n");
    book.append_line("Gone 999 20\n");
    book.delete_numbered(999);
    std::strcpy(book.line_buffer, "old");
    const auto t = with_console(gbk(c.input), [&](console io) { add_mode(book, io); });
    EXPECT_EQ(t.out, testing::add_prompt()) << c.input;
    EXPECT_EQ(t.err, gbk(c.err)) << c.input;
    EXPECT_EQ(show(book), gbk("Old|1000|77|0|1\nGone|999|20|0|0\n" + c.added)) << c.input;
    EXPECT_EQ(std::string(book.line_buffer), gbk(c.buffer)) << c.input;
    EXPECT_EQ(t.unread, gbk(c.unread)) << c.input;
    for (int i = book.count(); i < 100; ++i) EXPECT_TRUE(all_zero(book[i])) << c.input;
  }
}

TEST(AddMode, RefusesLinesOnAFullTableWithAWarningAndGoesOnToTheEscLine) {
  const struct {
    int in_use;  // slots in use before
    std::string input;
    std::string last;  // the record in the last slot afterwards
    int refused;       // lines refused with the warning
    std::string unread;
  } cases[] = {
      {99, "Z 1 2\nY 3 4\nESC\nQ\n", "Z|1|2|0|1", 1, "Q\n"},
      // The blank line says nothing; an incomplete line meets the full table
      // first.
      {100, "Y 3 4\n\nESC\nQ\n", "A|7|8|0|1", 1, "Q\n"},
      {100, "esc\n \nESC\n", "A|7|8|0|1", 1, ""},
      {100, "ESC\n", "A|7|8|0|1", 0, ""},
      {100, "Y 3 4", "A|7|8|0|1", 1, ""},
  };
  for (const auto& c : cases) {
    class_book book;
    for (int i = 0; i < c.in_use; ++i) book.append_line("A 7 8\n");
    const auto r = with_console(c.input, [&](console io) { add_mode(book, io); });
    std::string warnings;
    for (int i = 0; i < c.refused; ++i) warnings += gbk("记录已满，最多100条，此行未添加\n");
    EXPECT_EQ(r.err, warnings) << c.input;
    EXPECT_EQ(r.out, testing::add_prompt()) << c.input;
    EXPECT_EQ(r.unread, c.unread) << c.input;
    EXPECT_EQ(book.count(), 100) << c.input;
    EXPECT_EQ(testing::show(book[98]), "A|7|8|0|1") << c.input;
    EXPECT_EQ(testing::show(book[99]), c.last) << c.input;
  }
}

}  // namespace
}  // namespace quillmark
