// Change and delete mode driven with input in memory: the prompts they print,
// what they do to the table, and what they leave of the input. The formatted
// reads after a keyword line leave the rest of their line, which the next
// mode-line read takes; the `unread` column shows where each mode stopped.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/keyword_modes.h"
#include "tests/console_streams.h"
#include "tests/gbk.h"

namespace quillmark {
namespace {

using testing::gbk;
using testing::with_console;

// The class every case starts from. Two records share the name A and two the
// number 1002; D, number 1004, is deleted; ESC has the number 0; the last
// name has 11 bytes.
constexpr const char* class_lines[] = {
    "A 1001 95\n", "B 1002 58\n", "A 1003 70\n",    "C 1002 80\n",
    "D 1004 60\n", "ESC 0 40\n",  "张三 1005 88\n", "KKKKKKKKKKK 1006 50\n",
};
constexpr int class_size = 8;
// Each slot's score, with x after a deleted one, as the class starts.
constexpr const char* unchanged = "95 58 70 80 60x 40 88 50";

// The class, appended line by line, with D deleted through the book.
class_book the_class() {
  class_book book;
  for (const char* text : class_lines) book.append_line(gbk(text).c_str());
  book.delete_numbered(1004);
  return book;
}

std::string k(int n) { return std::string(static_cast<std::size_t>(n), 'K'); }

// The hints after whole lines that are no keyword lines (UTF-8).
const std::string esc_hint = "结束请输入大写字母ESC\n";
std::string keywords_first(int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += "请先单独输入一行“姓名”或“学号”，输入ESC结束\n";
  return text;
}

// The scores and deletions of `book`, after checking that nothing else of
// the table changed: the modes touch only a record's score or active field.
std::string scores(const class_book& book) {
  const class_book fresh = the_class();
  EXPECT_EQ(book.count(), class_size);
  std::string text;
  for (int i = 0; i < 100; ++i) {
    const student& s = book[i];
    const student& was = fresh[i];
    EXPECT_STREQ(s.name, was.name) << "slot " << i;
    EXPECT_EQ(s.number, was.number) << "slot " << i;
    EXPECT_EQ(s.rank, was.rank) << "slot " << i;
    if (i >= class_size) {
      EXPECT_EQ(s.score, 0) << "slot " << i;
      EXPECT_EQ(s.active, 0) << "slot " << i;
      continue;
    }
    if (i > 0) text += " ";
    text += std::to_string(s.score) + (s.active == 1 ? "" : "x");
  }
  return text;
}

struct mode_case {
  std::string input;    // UTF-8
  const char* prompts;  // after the opening prompt: n for the name prompt, # for the number prompt
  const char* scores;   // afterwards
  std::string unread;
  std::string err = "";  // UTF-8
};

struct mode_texts {
  const char* opening;
  const char* name_prompt;
  const char* number_prompt;
  const char* done;
};

constexpr mode_texts change_texts = {
    testing::utf8::change_prompt,
    testing::utf8::change_name_prompt,
    testing::utf8::change_number_prompt,
    testing::utf8::change_done,
};

constexpr mode_texts delete_texts = {
    testing::utf8::delete_prompt,
    testing::utf8::delete_name_prompt,
    testing::utf8::delete_number_prompt,
    testing::utf8::delete_done,
};

using mode_function = void (*)(class_book&, console);

void check(mode_function mode, const mode_texts& texts, const mode_case& c) {
  class_book book = the_class();
  const auto t = with_console(gbk(c.input), [&](console io) { mode(book, io); });
  std::string out = gbk(texts.opening);
  for (const char* p = c.prompts; *p != '\0'; ++p)
    out += gbk(*p == 'n' ? texts.name_prompt : texts.number_prompt);
  out += gbk(texts.done);
  EXPECT_EQ(t.out, out) << c.input;
  EXPECT_EQ(t.err, gbk(c.err)) << c.input;
  EXPECT_EQ(scores(book), c.scores) << c.input;
  EXPECT_EQ(t.unread, gbk(c.unread)) << c.input;
}

TEST(ChangeMode, SetsTheScoreOfEveryRecordMatchedByNameOrNumber) {
  const mode_case cases[] = {
      {"姓名\nA 88\n学号\n1002 75\nESC\n", "n#", "88 75 88 75 60x 40 88 50", "",
       "共有2名学生符合，均已修改\n共有2名学生符合，均已修改\n"},
      {"学号\n1002 75\nESC\nA\n", "#", "95 75 70 75 60x 40 88 50", "A\n",
       "共有2名学生符合，均已修改\n"},
      // A deleted record is matched too, and stays deleted, but is no student
      // found.
      {"姓名\nD 99\nESC\n", "n", "95 58 70 80 99x 40 88 50", "", "没有找到该学生，成绩未修改: D\n"},
      {"学号\n1004 98\nESC\n", "#", "95 58 70 80 98x 40 88 50", "",
       "没有找到该学生，成绩未修改: 1004\n"},
      // One record changed is named as it is saved now.
      {"姓名\n张三 66\nESC\n", "n", "95 58 70 80 60x 40 66 50", "", "已修改: 张三 1005 66\n"},
      // Names are compared byte for byte.
      {"姓名\na 1\n姓名\nA1 1\n姓名\nZ 1\nESC\n", "nnn", unchanged, "",
       "没有找到该学生，成绩未修改: a\n没有找到该学生，成绩未修改: A1\n"
       "没有找到该学生，成绩未修改: Z\n"},
      // Only the exact keyword lines choose a branch; every other whole line
      // that is not blank gets a hint.
      {"姓名 \nA 1\n 姓名\nname\nA 1\n学号 \n1002 1\nESC\n", "", unchanged, "", keywords_first(7)},
      {"钱七 85\n \t\r\n\n\x1b\nEsc\nESC \n", "", unchanged, "",
       keywords_first(1) + esc_hint + esc_hint + keywords_first(1)},
      // Name and score on two lines, or with white space between them.
      {"姓名\nA\n88\nESC\n", "n", "88 58 88 80 60x 40 88 50", "", "共有2名学生符合，均已修改\n"},
      {"学号\n\n1002\n\n\t75\nESC\n", "#", "95 75 70 75 60x 40 88 50", "",
       "共有2名学生符合，均已修改\n"},
      // Text after the score is a mode line of its own, ignored here.
      {"姓名\nA 88 x\nESC\n", "n", "88 58 88 80 60x 40 88 50", "", "共有2名学生符合，均已修改\n"},
      {"学号\n1002 75 学号\nESC\n", "#", "95 75 70 75 60x 40 88 50", "",
       "共有2名学生符合，均已修改\n"},
      // The rest of the line begins right after the digits.
      {"学号\n1002 75ESC\nA\n", "#", "95 75 70 75 60x 40 88 50", "A\n",
       "共有2名学生符合，均已修改\n"},
      {"学号\n1002 75学号\n1001 1\nESC\n", "##", "1 75 70 75 60x 40 88 50", "",
       "共有2名学生符合，均已修改\n已修改: A 1001 1\n"},
      // After 姓名, ESC is a name.
      {"姓名\nESC 70\nESC\n", "n", "95 58 70 80 60x 70 88 50", "", "已修改: ESC 0 70\n"},
      // After 学号, ESC is not a number, and stays to end the mode.
      {"学号\nESC\nA\n", "#", unchanged, "A\n", "输入的不是“学号 新分数”，未修改\n"},
      // The word read after 姓名 is no keyword line, and the line after it
      // none either.
      {"姓名\n学号 5\n1002 1\nESC\n", "n", unchanged, "",
       "没有找到该学生，成绩未修改: 学号\n" + keywords_first(1)},
      // A score outside 0 to 100 is set, with a note; none when nothing matched.
      {"学号\n1001 -5\n学号\n1003 250\nESC\n", "##", "-5 58 250 80 60x 40 88 50", "",
       "已修改: A 1001 -5\n注意：成绩-5不在0到100之间\n已修改: A 1003 "
       "250\n注意：成绩250不在0到100之间\n"},
      {"学号\n9999 150\n姓名\nA 101\nESC\n", "#n", "101 58 101 80 60x 40 88 50", "",
       "没有找到该学生，成绩未修改: "
       "9999\n共有2名学生符合，均已修改\n注意：成绩101不在0到100之间\n"},
      {"esc\nESC \n学号\n1001 1\nESC\n", "#", "1 58 70 80 60x 40 88 50", "",
       esc_hint + keywords_first(1) + "已修改: A 1001 1\n"},
      // A new score typed in another form than the saved one is named, after
      // the match and the range; a number that chooses is matched by value.
      {"学号\n01001 +5\n学号\n1003 0105\n姓名\nA 007\n学号\n1006 -0\n学号\n9 +1\nESC\n", "##n##",
       "7 58 7 80 60x 40 88 0", "",
       "已修改: A 1001 5\n注意：成绩+5将保存为5\n已修改: A 1003 105\n注意：成绩105不在0到100之间\n"
       "注意：成绩0105将保存为105\n共有2名学生符合，均已修改\n注意：成绩007将保存为7\n"
       "已修改: KKKKKKKKKKK 1006 0\n注意：成绩-0将保存为0\n没有找到该学生，成绩未修改: 9\n"},
      // Read byte by byte at the end of input, as in the buffer.
      {"学号\n1001 +05", "#", "5 58 70 80 60x 40 88 50", "",
       "已修改: A 1001 5\n注意：成绩+05将保存为5\n"},
      // The end of input ends the mode like the ESC line.
      {"", "", unchanged, ""},
      {"姓名\nA 88\n", "n", "88 58 88 80 60x 40 88 50", "", "共有2名学生符合，均已修改\n"},
      {"学号\n1002 75", "#", "95 75 70 75 60x 40 88 50", "", "共有2名学生符合，均已修改\n"},
      {"ESC", "", unchanged, "", keywords_first(1)},
  };
  for (const auto& c : cases) check(change_mode, change_texts, c);
}

// A score or number that is never read sets nothing, whatever the records
// hold: ESC has the number 0, and no score may be overwritten by a value that
// was not typed.
TEST(ChangeMode, ChangesNothingWhenTheReadAfterAKeywordFails) {
  const std::string by_number = "输入的不是“学号 新分数”，未修改\n";
  const std::string by_name = "输入的不是“姓名 新分数”，未修改\n";
  const mode_case cases[] = {
      {"学号\nx 5\nESC\n", "#", unchanged, "", by_number},
      {"学号\n-\nESC\n", "#", unchanged, "", by_number},
      {"学号\n1002 x\nESC\n", "#", unchanged, "", by_number},
      {"学号\n1002 九十\nESC\n", "#", unchanged, "", by_number},
      {"学号\n1002 +\nESC\n", "#", unchanged, "", by_number},
      {"学号\n1002 99999999999\nESC\n", "#", unchanged, "", by_number},
      // 2^32 + 1002 and 2^32 + 70 would be 1002 and 70 if wrapped.
      {"学号\n4294968298 5\nESC\n", "#", unchanged, "", by_number},
      {"学号\n1002 4294967366\nESC\n", "#", unchanged, "", by_number},
      {"姓名\nA x\nESC\n", "n", unchanged, "", by_name},
      {"姓名\nA 九十\nESC\n", "n", unchanged, "", by_name},
      {"姓名\nA 2147483648\nESC\n", "n", unchanged, "", by_name},
      // The byte that stopped the read stays for the next mode line.
      {"学号\n1002 ESC\nA\n", "#", unchanged, "A\n", by_number},
      {"姓名\nA ESC\nA\n", "n", unchanged, "A\n", by_name},
      // Digits beyond 32 bits fail even where the input ends with them.
      {"学号\n1002 99999999999", "#", unchanged, "", by_number},
      {"姓名\nA 2147483648", "n", unchanged, "", by_name},
      // The end of input in the middle of the read says nothing.
      {"学号\n", "#", unchanged, ""},
      {"学号\n1002", "#", unchanged, ""},
      {"学号\n1002 \n", "#", unchanged, ""},
      {"学号\n1002 -", "#", unchanged, ""},
      {"姓名\n", "n", unchanged, ""},
      {"姓名\nA", "n", unchanged, ""},
      {"姓名\nA\n\n", "n", unchanged, ""},
      {"姓名\nA +", "n", unchanged, ""},
  };
  for (const auto& c : cases) check(change_mode, change_texts, c);
}

// A word of more than 999 bytes is read to its end; none of it comes back as
// a mode line, and it matches no record, not even one named by its first 11
// bytes. The ESC at the end of the word is part of the word.
TEST(ChangeMode, ReadsAWordLongerThan999BytesWholeAndMatchesNothing) {
  const mode_case cases[] = {
      // The word as kept, 999 bytes, is named.
      {"姓名\n" + k(999) + "ESC\n70\n学号\n1002 1\nESC\n", "n#", "95 1 70 1 60x 40 88 50", "",
       "没有找到该学生，成绩未修改: " + k(999) + "\n共有2名学生符合，均已修改\n"},
      {"姓名\n" + k(5000) + " 70\nESC\n", "n", unchanged, "",
       "没有找到该学生，成绩未修改: " + k(999) + "\n"},
      {"姓名\n" + k(999) + " 70\nESC\n", "n", unchanged, "",
       "没有找到该学生，成绩未修改: " + k(999) + "\n"},
      {"姓名\n" + k(11) + " 70\nESC\n", "n", "95 58 70 80 60x 40 88 70", "",
       "已修改: " + k(11) + " 1006 70\n"},
  };
  for (const auto& c : cases) check(change_mode, change_texts, c);
}

TEST(DeleteMode, DeletesEveryRecordMatchedByNameOrNumber) {
  const std::string two = "共有2名学生符合，均已删除\n";
  const mode_case cases[] = {
      {"学号\n1002\nESC\n", "#", "95 58x 70 80x 60x 40 88 50", "", two},
      {"姓名\nA\nESC\nB\n", "n", "95x 58 70x 80 60x 40 88 50", "B\n", two},
      // One record deleted is named as it was.
      {"姓名\n张三\n学号\n1001\nESC\n", "n#", "95x 58 70 80 60x 40 88x 50", "",
       "已删除: 张三 1005 88\n已删除: A 1001 95\n"},
      // A deleted record matched again stays deleted, and is no student found.
      {"学号\n1004\n姓名\nD\nESC\n", "#n", unchanged, "",
       "没有找到该学生，未删除: 1004\n没有找到该学生，未删除: D\n"},
      {"学号\n1002\n学号\n1002\nESC\n", "##", "95 58x 70 80x 60x 40 88 50", "",
       two + "没有找到该学生，未删除: 1002\n"},
      // -0 is the number 0, which ESC has.
      {"姓名\na\n姓名\nZ\n学号\n7\n学号\n-0\nESC\n", "nn##", "95 58 70 80 60x 40x 88 50", "",
       "没有找到该学生，未删除: a\n没有找到该学生，未删除: Z\n没有找到该学生，未删除: 7\n"
       "已删除: ESC 0 40\n"},
      {"姓名 \nA\nname\nA\n 学号\n1002\nESC\n", "", unchanged, "", keywords_first(6)},
      {"钱七\n\r\n\x1b\neSc\n", "", unchanged, "", keywords_first(1) + esc_hint + esc_hint},
      // The rest of the line after the word is ignored; B stays.
      {"姓名\nA B\nESC\n", "n", "95x 58 70x 80 60x 40 88 50", "", two},
      {"姓名\n\n\tA\nESC\n", "n", "95x 58 70x 80 60x 40 88 50", "", two},
      // After 姓名, ESC is a name.
      {"姓名\nESC\nESC\nA\n", "n", "95 58 70 80 60x 40x 88 50", "A\n", "已删除: ESC 0 40\n"},
      // Control bytes in a name typed show as hex.
      {"姓名\nA\x1b\x7f\nESC\n", "n", unchanged, "", "没有找到该学生，未删除: A\\x1b\\x7f\n"},
      // After 学号, ESC is not a number and ends the mode.
      {"学号\nESC\nA\n", "#", unchanged, "A\n", "输入的不是学号，未删除\n"},
      {"学号\n1002ESC\nA\n", "#", "95 58x 70 80x 60x 40 88 50", "A\n", two},
      {"学号\n1002学号\n1001\nESC\n", "##", "95x 58x 70 80x 60x 40 88 50", "",
       two + "已删除: A 1001 95\n"},
      {"esc\nESC \n学号\n1001\nESC\n", "#", "95x 58 70 80 60x 40 88 50", "",
       esc_hint + keywords_first(1) + "已删除: A 1001 95\n"},
      {"", "", unchanged, ""},
      {"学号\n1002\n", "#", "95 58x 70 80x 60x 40 88 50", "", two},
      {"姓名\nA", "n", "95x 58 70x 80 60x 40 88 50", "", two},
  };
  for (const auto& c : cases) check(delete_mode, delete_texts, c);
}

// ESC has the number 0: a number that was never read must not delete it.
TEST(DeleteMode, DeletesNothingWhenTheReadAfterAKeywordFails) {
  const std::string not_read = "输入的不是学号，未删除\n";
  const mode_case cases[] = {
      {"学号\nx\nESC\n", "#", unchanged, "", not_read},
      {"学号\n九十\nESC\n", "#", unchanged, "", not_read},
      {"学号\n-\nESC\n", "#", unchanged, "", not_read},
      {"学号\n+ 0\nESC\n", "#", unchanged, "", not_read},
      {"学号\n99999999999\nESC\n", "#", unchanged, "", not_read},
      {"学号\n4294968298\nESC\n", "#", unchanged, "", not_read},
      {"学号\n4294967296\nESC\n", "#", unchanged, "", not_read},
      {"学号\n4294967296", "#", unchanged, "", not_read},
      {"学号\n-ESC\nA\n", "#", unchanged, "A\n", not_read},
      // The end of input says nothing.
      {"学号\n", "#", unchanged, ""},
      {"学号\n\n \n", "#", unchanged, ""},
      {"学号\n-", "#", unchanged, ""},
      {"姓名\n", "n", unchanged, ""},
      {"姓名\n \n", "n", unchanged, ""},
  };
  for (const auto& c : cases) check(delete_mode, delete_texts, c);
}

TEST(DeleteMode, ReadsAWordLongerThan999BytesWholeAndMatchesNothing) {
  const mode_case cases[] = {
      {"姓名\n" + k(999) + "ESC\n学号\n1002\nESC\n", "n#", "95 58x 70 80x 60x 40 88 50", "",
       "没有找到该学生，未删除: " + k(999) + "\n共有2名学生符合，均已删除\n"},
      {"姓名\n" + k(5000) + "\nESC\n", "n", unchanged, "",
       "没有找到该学生，未删除: " + k(999) + "\n"},
      {"姓名\n" + k(11) + "\nESC\n", "n", "95 58 70 80 60x 40 88 50x", "",
       "已删除: " + k(11) + " 1006 50\n"},
  };
  for (const auto& c : cases) check(delete_mode, delete_texts, c);
}

// What a mode leaves in the shared buffer is what the command loop tests
// next: the ESC line, or the last line or word stored before the end of input.
TEST(KeywordModes, LeaveTheLastLineOrWordStoredInTheBuffer) {
  const struct {
    mode_function mode;
    std::string input;
    std::string buffer;
  } cases[] = {
      {change_mode, "姓名\nA 88\nESC\n", "ESC\n"},
      {change_mode, "姓名\nA 88\n", "\n"},
      {change_mode, "姓名\ncarl 5", "carl"},
      {change_mode, "姓名\ncarl", "carl"},
      {change_mode, "学号\n1002 75", "学号\n"},
      {change_mode, "d", "d"},
      {change_mode, "", "old"},
      {delete_mode, "学号\n1002ESC\n", "ESC\n"},
      {delete_mode, "姓名\ncarl", "carl"},
      {delete_mode, "姓名\n", "姓名\n"},
      {delete_mode, "姓名\n" + k(1200), k(999)},
      {delete_mode, "学号\n1002", "学号\n"},
      {delete_mode, "", "old"},
  };
  for (const auto& c : cases) {
    class_book book = the_class();
    std::strcpy(book.line_buffer, "old");
    with_console(gbk(c.input), [&](console io) { c.mode(book, io); });
    EXPECT_EQ(std::string(book.line_buffer), gbk(c.buffer)) << c.input;
  }
}

}  // namespace
}  // namespace quillmark
