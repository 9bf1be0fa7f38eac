// The four reads of the console, driven with input in memory: what each one
// stores, what it reports, and what it leaves of the input for the next read;
// and the test of what the buffer holds.
#include "console/line_reads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/console_streams.h"

namespace quillmark {
namespace {

using testing::with_console;

// What the buffer holds before a read, so a read that stores nothing shows.
constexpr const char* before = "old";

std::string x(int n) { return std::string(static_cast<std::size_t>(n), 'x'); }

// More input after a case, starting with a line break: a word or a number
// that ended a case ends the same way with it, though the stream then holds
// bytes beyond it.
const std::string more_lines = "\nESC\nESC\nESC\nESC\n";

// Runs one buffer read on `input`; returns whether it read something and
// fills `buffer` and `unread`.
// Input at once, and in pieces of a few bytes a read; and each of these
// after an empty line (see read_into).
constexpr std::size_t after_line = 1000;
constexpr std::size_t chunks[] = {
    0, 1, 2, 3, 7, after_line, after_line + 1, after_line + 2, after_line + 3, after_line + 7};

// The input arrives `chunk` bytes a read (0: at once), so a line, a word or a
// number also lies across the end of what was read ahead. A chunk of
// `after_line` is read after an empty command line that comes first, so
// that the read starts on bytes already read ahead.
template <class Read>
bool read_into(const std::string& input, Read read, std::string& buffer, std::string& unread,
               std::size_t chunk = 0) {
  shared_line line_buffer;
  const bool after = chunk >= after_line;
  bool ok = false;
  unread = with_console(
               after ? "\n" + input : input,
               [&](console io) {
                 if (after) {
                   EXPECT_TRUE(read_command_line(io.in, line_buffer));
                 }
                 std::strcpy(line_buffer, before);
                 ok = read(io.in, line_buffer);
               },
               after ? chunk - after_line : chunk)
               .unread;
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
      {"\xd0\xd5\xc3\xfb\n", true, "\xd0\xd5\xc3\xfb", ""},  // 姓名
      {x(999) + "\nb\n", true, x(999), "b\n"},
      // The rest of a longer line is read and dropped, so it cannot become
      // further command lines.
      {x(1000) + "\nb\n", true, x(999), "b\n"},
      {x(999) + "bbbb\ne\n", true, x(999), "e\n"},
      {x(5000), true, x(999), ""},
      {"", false, before, ""},
  };
  for (const auto& c : cases)
    for (const std::size_t chunk : chunks) {
      std::string buffer, unread;
      EXPECT_EQ(read_into(c.input, read_command_line, buffer, unread, chunk), c.ok)
          << c.input << " by " << chunk;
      EXPECT_EQ(buffer, c.buffer) << c.input << " by " << chunk;
      EXPECT_EQ(unread, c.unread) << c.input << " by " << chunk;
    }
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
      {"\xd5\xc5\xc8\xfd 1\n", true, "\xd5\xc5\xc8\xfd", " 1\n"},  // 张三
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
      {x(15) + " 5", true, x(15), " 5"},
      {x(16) + " 5", true, x(16), " 5"},
      {"\t\v" + x(14) + "\t5", true, x(14), "\t5"},
      // Nothing but white space: it is consumed, and no word is stored.
      {" \n \t\n", false, before, ""},
      {"", false, before, ""},
  };
  for (const auto& c : cases)
    for (const std::size_t chunk : chunks) {
      std::string buffer, unread;
      EXPECT_EQ(read_into(c.input, read_word, buffer, unread, chunk), c.ok) << c.input << chunk;
      EXPECT_EQ(buffer, c.buffer) << c.input << " by " << chunk;
      EXPECT_EQ(unread, c.unread) << c.input << " by " << chunk;
      // The same word with more input after it.
      if (!c.ok) continue;
      EXPECT_TRUE(read_into(c.input + more_lines, read_word, buffer, unread, chunk)) << c.input;
      EXPECT_EQ(buffer, c.buffer) << c.input << " by " << chunk;
      EXPECT_EQ(unread, c.unread + more_lines) << c.input << " by " << chunk;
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
  for (const auto& c : cases)
    for (const std::size_t chunk : chunks) {
      // Alone, and, but where the input ended, with more input after it.
      for (const bool more : {false, true}) {
        if (more && c.result == number_read::ended) continue;
        std::int32_t value = 7;
        number_read result = number_read::read;
        const bool after = chunk >= after_line;
        const std::string input = more ? c.input + more_lines : c.input;
        const auto t = with_console(
            after ? "\n" + input : input,
            [&](console io) {
              shared_line line_buffer;
              if (after) {
                EXPECT_TRUE(read_command_line(io.in, line_buffer));
              }
              result = read_number(io.in, value);
            },
            after ? chunk - after_line : chunk);
        EXPECT_EQ(static_cast<int>(result), static_cast<int>(c.result)) << c.input << more << chunk;
        EXPECT_EQ(value, c.result == number_read::read ? c.value : 7) << c.input << more << chunk;
        EXPECT_EQ(t.unread, more ? c.unread + more_lines : c.unread) << c.input << more << chunk;
      }
    }
}

TEST(ReadCommandLine, FindsTheLineBreakOfEveryLengthAmongBytesNextToIt) {
  // Lines of 0 to 40 bytes, read from at most a whole input at once and from
  // blocks that end anywhere, made of the bytes that a word-wide search for
  // the line break could take for one: 0x0A's neighbours, with and without
  // the top bit, and the zero byte.
  const char fillers[] = {'\x0b', '\x09', '\x8a', '\x00', '\xff', '\x0a' ^ '\x80', 'x'};
  std::string input;
  std::vector<std::string> lines;
  for (int length = 0; length <= 40; ++length)
    for (const char filler : fillers) {
      for (const char first : {filler, 'a'}) {
        std::string line(static_cast<std::size_t>(length), filler);
        if (length > 0) line[0] = first;
        lines.push_back(line);
        input += line + "\n";
      }
    }
  for (const std::size_t chunk : {0u, 1u, 15u, 16u, 17u, 100u}) {
    std::vector<std::string> read;
    with_console(
        input,
        [&](console io) {
          shared_line line_buffer;
          while (read_command_line(io.in, line_buffer)) {
            const std::size_t length = read.size() < lines.size() ? lines[read.size()].size() : 0;
            EXPECT_EQ(line_buffer[length], '\0') << read.size();
            read.emplace_back(line_buffer, length);
          }
        },
        chunk);
    EXPECT_EQ(read, lines) << chunk;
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
