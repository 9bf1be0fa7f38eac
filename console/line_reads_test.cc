// The four reads of the console, driven with input in memory: what each one
// stores, what it reports, and what it leaves of the input for the next read;
// and the test of what the buffer holds.
#include "console/line_reads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/console_streams.h"
#include "tests/gbk.h"

namespace quillmark {
namespace {

using testing::gbk;
using testing::with_console;

// What the buffer holds before a read, so a read that stores nothing shows.
constexpr const char* before = "old";

std::string x(int n) { return std::string(static_cast<std::size_t>(n), 'x'); }

// The stream's first refill, so that the read finds all of a short input
// read ahead in the stream's buffer, as it does on every read but the first
// of a session; a read of a word or a number takes another way then.
void fill_read_ahead(std::FILE* in) { std::ungetc(std::getc(in), in); }

// More input after a case, starting with a line break: a word or a number
// that ended a case ends the same way with it.
const std::string more_lines = "\nESC\nESC\nESC\nESC\n";

// Runs one buffer read on `input`; returns whether it read something and
// fills `buffer` and `unread`.
template <class Read>
bool read_into(const std::string& input, Read read, std::string& buffer, std::string& unread,
               bool read_ahead = false) {
  shared_line line_buffer;
  std::strcpy(line_buffer, before);
  bool ok = false;
  unread = with_console(input, [&](console io) {
             if (read_ahead) fill_read_ahead(io.in);
             ok = read(io.in, line_buffer);
           }).unread;
  buffer = line_buffer;
  return ok;
}

struct buffer_case {
  std::string input;
  bool ok;
  std::string buffer;  // afterwards
  std::string unread;
};

TEST(ReadCommandLine, KeepsTheLineWithoutItsBreakAndDropsWhatIsBeyond999Bytes) {
  const buffer_case cases[] = {
      {"a\n", true, "a", ""},
      {"add\nb\n", true, "add", "b\n"},
      {"\n\n", true, "", "\n"},
      {"e", true, "e", ""},
      {"c\r\n", true, "c\r", ""},
      {gbk("姓名\n"), true, gbk("姓名"), ""},
      {x(999) + "\nb\n", true, x(999), "b\n"},
      // The rest of a longer line is read and dropped, so it cannot become
      // further command lines.
      {x(1000) + "\nb\n", true, x(999), "b\n"},
      {x(999) + "bbbb\ne\n", true, x(999), "e\n"},
      {x(5000), true, x(999), ""},
      {"", false, before, ""},
  };
  for (const auto& c : cases) {
    std::string buffer, unread;
    EXPECT_EQ(read_into(c.input, read_command_line, buffer, unread), c.ok) << c.input;
    EXPECT_EQ(buffer, c.buffer) << c.input;
    EXPECT_EQ(unread, c.unread) << c.input;
  }
}

// `n` copies of `line`.
std::string times(int n, const std::string& line) {
  std::string all;
  for (int i = 0; i < n; ++i) all += line;
  return all;
}

TEST(ReadPlainCommandLines, TakesTheLinesBeforeACommandLineOrALongLine) {
  using namespace std::string_literals;
  const std::string padding = times(40, "z\n");
  const struct {
    std::string input;
    int count;
    std::string buffer;  // afterwards
    std::string unread;
  } cases[] = {
      {times(30, "x\n") + "c\n" + padding, 30, "x", "c\n" + padding},
      // Every byte from a to e starts a command, upper case and GBK do not,
      // and an empty line is a plain line too.
      {"B\nE\n\n" + gbk("姓名\n") + "f 1\n`\n" + "d" + padding, 6, "`", "d" + padding},
      {"a\n" + padding, 0, before, "a\n" + padding},
      {"e" + padding, 0, before, "e" + padding},
      // The last line taken is kept whole, zero bytes and all.
      {"xy\n"s + "\0q\r\n"s + "b" + padding, 2, "\0q\r"s, "b" + padding},
      {times(10, "menu please\n") + "bc\n" + padding, 10, "menu please", "bc\n" + padding},
      // A line of more than 63 bytes before its break is left to
      // read_command_line.
      {"x\n" + x(63) + "\nc\n" + padding, 2, x(63), "c\n" + padding},
      {"x\n" + x(64) + "\n" + padding, 1, "x", x(64) + "\n" + padding},
      {x(200) + "\n" + padding, 0, before, x(200) + "\n" + padding},
      // Nothing within 64 bytes of the end of what was read ahead.
      {times(31, "x\n"), 0, before, times(31, "x\n")},
      {times(32, "x\n"), 32, "x", ""},
      {"", 0, before, ""},
  };
  for (const auto& c : cases) {
    shared_line line_buffer;
    std::strcpy(line_buffer, before);
    int count = -1;
    const auto t = with_console(c.input, [&](console io) {
      fill_read_ahead(io.in);
      count = read_plain_command_lines(io.in, line_buffer, 'a', 'e');
    });
    EXPECT_EQ(count, c.count) << c.input;
    // The bytes up to the end of the line, which may hold a zero byte.
    EXPECT_EQ(std::string(line_buffer, c.buffer.size() + 1), c.buffer + '\0') << c.input;
    EXPECT_EQ(t.unread, c.unread) << c.input;
  }
}

// On input of every kind, the lines read together are the lines that one
// read_command_line after another takes, up to a line that starts a command,
// and the buffer and the input left are the same after them.
TEST(ReadPlainCommandLines, AgreesWithReadingOneLineAtATime) {
  using namespace std::string_literals;
  const std::string lines[] = {
      "",     "x",   "E",   "B",   "1",   "menu please", "z 1 2", gbk("姓名 95"),
      "\0q"s, "f\r", x(15), x(16), x(40), x(63),         x(64),   x(300),
      "a",    "b 1", "c",   "d",   "e"};
  unsigned seed = 12345;
  const auto random = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  int taken = 0;
  for (int round = 0; round < 200; ++round) {
    std::string input;
    const unsigned commands = random(4);  // how likely a command line is
    for (int i = 0; i < 400; ++i) {
      const unsigned pick = random(21);
      if (pick >= 16 && random(8) >= commands) continue;
      input += lines[pick] + "\n";
    }
    std::FILE* together = fmemopen(input.data(), input.size(), "r");
    std::FILE* one_by_one = fmemopen(input.data(), input.size(), "r");
    shared_line a, b;
    std::strcpy(a, before);
    std::strcpy(b, before);
    for (;;) {
      const int count = read_plain_command_lines(together, a, 'a', 'e');
      for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(read_command_line(one_by_one, b)) << input;
        ASSERT_TRUE(b[0] < 'a' || b[0] > 'e') << input;
      }
      taken += count;
      ASSERT_STREQ(a, b) << input;
      ASSERT_EQ(std::ftell(together), std::ftell(one_by_one)) << input;
      const bool more = read_command_line(together, a);
      ASSERT_EQ(read_command_line(one_by_one, b), more) << input;
      if (!more) break;
      ASSERT_STREQ(a, b) << input;
    }
    std::fclose(together);
    std::fclose(one_by_one);
  }
  // The lines were mostly taken together, not left to the one-line read.
  EXPECT_GT(taken, 200 * 100);
}

TEST(ReadModeLine, TakesLinesInPiecesOf999BytesWithTheBreakKept) {
  const struct {
    std::string input;
    std::vector<std::string> pieces;  // every read until the one that fails
  } cases[] = {
      {"", {}},
      {"A 1 2\nB", {"A 1 2\n", "B"}},
      {"ESC\nESC \nESC", {"ESC\n", "ESC \n", "ESC"}},
      {"\n\n", {"\n", "\n"}},
      {"\r\n", {"\r\n"}},
      {x(998) + "\nESC\n", {x(998) + "\n", "ESC\n"}},
      {x(999) + "\n", {x(999), "\n"}},
      {x(999) + "ESC\n", {x(999), "ESC\n"}},
      {x(1000) + "\n", {x(999), "x\n"}},
      {x(2000) + "\n", {x(999), x(999), "xx\n"}},
      {x(1998), {x(999), x(999)}},
      // The length tells a zero byte within the piece from its end.
      {std::string("A\0B\nC", 5), {std::string("A\0B\n", 4), "C"}},
  };
  for (const auto& c : cases) {
    shared_line line_buffer;
    std::strcpy(line_buffer, before);
    std::vector<std::string> pieces;
    const auto t = with_console(c.input, [&](console io) {
      for (int length = -1; read_mode_line(io.in, line_buffer, &length); length = -1) {
        ASSERT_GE(length, 0) << c.input;
        pieces.emplace_back(line_buffer, static_cast<std::size_t>(length));
      }
    });
    EXPECT_EQ(pieces, c.pieces) << c.input;
    EXPECT_EQ(t.unread, "") << c.input;
    // The read that finds the end of input leaves the last piece in place.
    EXPECT_EQ(std::string(line_buffer), c.pieces.empty() ? before : c.pieces.back().c_str())
        << c.input;
  }
}

TEST(ReadWord, SkipsWhiteSpaceReadsTheWholeWordAndLeavesWhatFollows) {
  const buffer_case cases[] = {
      {"A 88\n", true, "A", " 88\n"},
      {"  \n\t A\n", true, "A", "\n"},
      {gbk("张三 1\n"), true, gbk("张三"), " 1\n"},
      {"ESC\n", true, "ESC", "\n"},
      {"ESC 70\n", true, "ESC", " 70\n"},
      {"A", true, "A", ""},
      {"a\rb", true, "a", "\rb"},
      {"a\vb\fc", true, "a", "\vb\fc"},
      {x(999) + " 5", true, x(999), " 5"},
      // A longer word is read to its end; the buffer keeps its first 999 bytes.
      {x(1000) + " 5", true, x(999), " 5"},
      {x(5000) + "\nESC\n", true, x(999), "\nESC\n"},
      {x(999) + "ESC\n", true, x(999), "\n"},
      // Up to 15 bytes and the white space after them fit in 16 bytes; the
      // bytes after the word are no part of it.
      {x(15) + " 5", true, x(15), " 5"},
      {x(16) + " 5", true, x(16), " 5"},
      {"\t\v" + x(14) + "\t5", true, x(14), "\t5"},
      // Nothing but white space: it is consumed, and no word is stored.
      {" \n \t\n", false, before, ""},
      {"", false, before, ""},
  };
  for (const auto& c : cases) {
    std::string buffer, unread;
    EXPECT_EQ(read_into(c.input, read_word, buffer, unread), c.ok) << c.input;
    EXPECT_EQ(buffer, c.buffer) << c.input;
    EXPECT_EQ(unread, c.unread) << c.input;
    // The same word with more input after it, all of it read ahead.
    if (!c.ok) continue;
    EXPECT_TRUE(read_into(c.input + more_lines, read_word, buffer, unread, true)) << c.input;
    EXPECT_EQ(buffer, c.buffer) << c.input;
    EXPECT_EQ(unread, c.unread + more_lines) << c.input;
  }
}

TEST(ReadNumber, ReadsA32BitDecimalAndLeavesTheByteThatStoppedIt) {
  const struct {
    std::string input;
    number_read result;
    std::int32_t value;  // when read
    std::string unread;
  } cases[] = {
      {"1002 75\n", number_read::read, 1002, " 75\n"},
      {"7 75\n", number_read::read, 7, " 75\n"},
      {"20260042 75\n", number_read::read, 20260042, " 75\n"},
      {" -87654321\n", number_read::read, -87654321, "\n"},
      {"+99999999,", number_read::read, 99999999, ","},
      {"123456789\n", number_read::read, 123456789, "\n"},
      {"00000000042\n", number_read::read, 42, "\n"},
      {" \n\t 75ESC\n", number_read::read, 75, "ESC\n"},
      {"-5\n", number_read::read, -5, "\n"},
      {"+8 ", number_read::read, 8, " "},
      {"007x", number_read::read, 7, "x"},
      {"1.5", number_read::read, 1, ".5"},
      {"12", number_read::read, 12, ""},
      {"-0", number_read::read, 0, ""},
      {"2147483647\n", number_read::read, 2147483647, "\n"},
      {"-2147483648\n", number_read::read, INT32_MIN, "\n"},
      // Outside 32 bits: every digit is read, nothing is stored, and the read
      // fails even when the digits run to the end of input.
      {"2147483648\n", number_read::failed, 0, "\n"},
      {"-2147483649 ", number_read::failed, 0, " "},
      {"4294968298 5", number_read::failed, 0, " 5"},
      {"99999999999999999999999ESC", number_read::failed, 0, "ESC"},
      {"2147483648", number_read::failed, 0, ""},
      // A sign without digits is read; the byte after it stays.
      {"-\n", number_read::failed, 0, "\n"},
      {"+x", number_read::failed, 0, "x"},
      {"- 5", number_read::failed, 0, " 5"},
      {"--5", number_read::failed, 0, "-5"},
      {"ESC\n", number_read::failed, 0, "ESC\n"},
      {"\n x1\n", number_read::failed, 0, "x1\n"},
      {"\xbe\xc5\xca\xae\n", number_read::failed, 0, "\xbe\xc5\xca\xae\n"},  // 九十
      // The input ends before anything that could be judged.
      {" \n ", number_read::ended, 0, ""},
      {"", number_read::ended, 0, ""},
      {"-", number_read::ended, 0, ""},
      {" \n+", number_read::ended, 0, ""},
  };
  for (const auto& c : cases) {
    // As the first read, and, but where the input ended, with more input
    // after it, all of it read ahead.
    for (const bool more : {false, true}) {
      if (more && c.result == number_read::ended) continue;
      std::int32_t value = 7;
      number_read result = number_read::read;
      const auto t = with_console(more ? c.input + more_lines : c.input, [&](console io) {
        if (more) fill_read_ahead(io.in);
        result = read_number(io.in, value);
      });
      EXPECT_EQ(static_cast<int>(result), static_cast<int>(c.result)) << c.input << more;
      EXPECT_EQ(value, c.result == number_read::read ? c.value : 7) << c.input << more;
      EXPECT_EQ(t.unread, more ? c.unread + more_lines : c.unread) << c.input << more;
    }
  }
}

TEST(Holds, IsTrueOnlyForTheWholeLine) {
  const struct {
    std::string buffer;  // up to the zero byte
    bool holds_esc_line;
  } cases[] = {
      {"ESC\n", true},   {"ESC", false},
      {"ESC\nX", false}, {"ESC \n", false},
      {"esc\n", false},  {"ES\n", false},
      {"", false},       {"\n", false},
      {"XESC\n", false}, {std::string(998, 'E') + "\n", false},
  };
  for (const auto& c : cases) {
    shared_line buffer;
    // Whatever lies after the zero byte must not count.
    std::memset(buffer, 'E', sizeof buffer);
    std::memcpy(buffer, c.buffer.c_str(), c.buffer.size() + 1);
    EXPECT_EQ(holds(buffer, "ESC\n"), c.holds_esc_line) << c.buffer;
  }
}

TEST(Holds, ReadsNoFurtherThanTheTextAndItsEnd) {
  // A full buffer: 999 bytes and the zero byte at the very end.
  shared_line buffer;
  std::memset(buffer, 'A', sizeof buffer - 1);
  buffer[sizeof buffer - 1] = '\0';
  EXPECT_FALSE(holds(buffer, "AAA"));
  EXPECT_TRUE(holds(buffer, std::string(999, 'A')));
  EXPECT_FALSE(holds(buffer, std::string(1000, 'A')));
}

}  // namespace
}  // namespace quillmark
