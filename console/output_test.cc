// The console's buffer writers against printf's own "%.3f", and their bound.
#include "console/output.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/console_streams.h"
#include "tests/printf_of.h"

namespace quillmark {
namespace {

using testing::printf_of;

std::string fixed3_of(double v) {
  char bytes[64];
  text_buffer b(bytes, bytes + sizeof bytes);
  b.append_fixed3(v);
  return std::string(b.text());
}

TEST(TextBuffer, Fixed3WritesWhatPercentPoint3fWrites) {
  std::vector<double> values = {0.0, 1.0, -5.0, 150.0, 0.0005, 0.0015, 0.0625, 2.5e-4};
  // Pass rates and averages as the report makes them: a count or a sum of
  // scores over the number of records, ties at the half included.
  for (int n = 1; n <= 100; ++n) {
    for (int passed = 0; passed <= n; ++passed) values.push_back(passed / static_cast<double>(n));
    for (std::int64_t sum : {std::int64_t{1}, std::int64_t{n} * 99 + 1, std::int64_t{n} * INT32_MAX,
                             std::int64_t{n} * INT32_MIN, std::int64_t{-7}})
      values.push_back(static_cast<double>(sum) / n);
  }
  for (const double v : values) EXPECT_EQ(fixed3_of(v), printf_of("%.3f", v)) << v;
}

TEST(TextBuffer, IntegerFixed3WritesWhatPercentPoint3fWritesOfTheSameDouble) {
  for (const std::int32_t v : {0, 1, -1, 59, 100, -5, 1000000, INT32_MAX, INT32_MIN}) {
    char bytes[15];  // "-2147483648.000"
    text_buffer b(bytes, bytes + sizeof bytes);
    b.append_integer_fixed3(v);
    EXPECT_FALSE(b.overflowed()) << v;
    EXPECT_EQ(std::string(b.text()), printf_of("%.3f", static_cast<double>(v))) << v;
  }
}

TEST(TextBuffer, AnAppendThatDoesNotFitIsDroppedWholeAndRemembered) {
  char bytes[8];
  text_buffer b(bytes, bytes + sizeof bytes);
  b.append("abcde");
  b.append("fgh");  // fills the buffer exactly
  EXPECT_FALSE(b.overflowed());
  b.append('x');
  b.append_number(7);  // a number reserves room for its widest text, 11 bytes
  EXPECT_TRUE(b.overflowed());
  EXPECT_EQ(std::string(b.text()), "abcdefgh");

  char small[10];
  text_buffer numbers(small, small + sizeof small);
  numbers.append_number(1);
  EXPECT_TRUE(numbers.overflowed());
  EXPECT_EQ(std::string(numbers.text()), "");
}

// Reads what has reached the file under `out` so far.
std::string written(std::FILE* out) {
  std::string bytes(4096, '\0');
  const ssize_t got = pread(fileno(out), bytes.data(), bytes.size(), 0);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

// A new file whose stream writes through `buffer` in `mode`.
template <std::size_t size>
std::FILE* file_buffered(char (&buffer)[size], int mode) {
  std::FILE* out = std::tmpfile();
  std::setvbuf(out, buffer, mode, size);
  return out;
}

TEST(Put, KeepsEveryByteInOrderAcrossTheEdgeOfASmallBuffer) {
  char buffer[16];
  std::FILE* out = file_buffered(buffer, _IOFBF);
  std::string expected;
  for (int length : {0, 1, 14, 1, 15, 16, 17, 0, 3, 40, 2}) {
    const std::string text(static_cast<std::size_t>(length), static_cast<char>('a' + length % 26));
    put(out, text);
    expected += text;
  }
  std::fflush(out);
  EXPECT_EQ(written(out), expected);
  std::fclose(out);
}

TEST(PutRepeated, WritesEveryCopyAcrossManyFlushesOfASmallBuffer) {
  for (const int mode : {_IOFBF, _IOLBF}) {
    char buffer[64];
    std::FILE* out = file_buffered(buffer, mode);
    put(out, "<");
    put_repeated(out, "menu\n", 0);
    put_repeated(out, "line 1\nline 2\n", 40);
    put(out, ">");
    std::fflush(out);
    std::string expected = "<";
    for (int i = 0; i < 40; ++i) expected += "line 1\nline 2\n";
    EXPECT_EQ(written(out), expected + ">") << mode;
    std::fclose(out);
  }
}

TEST(Put, WritesEachLineAtOnceToALineBufferedStreamAndAllAtOnceToAnUnbufferedOne) {
  for (const int mode : {_IOLBF, _IONBF}) {
    char buffer[64];
    std::FILE* out = file_buffered(buffer, mode);
    put(out, "first line\n");
    EXPECT_EQ(written(out), "first line\n") << mode;
    put(out, "a prompt, ");
    put(out, "then\n");
    EXPECT_EQ(written(out), "first line\na prompt, then\n") << mode;
    std::fclose(out);
  }
}

TEST(PutQuoted, ShowsControlBytesAsHexAndDropsTheLineBreak) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"A 1001 95\n", "A 1001 95"},
      {"\x1b\n", "\\x1b"},
      {"ESC\r\n", "ESC\\x0d"},
      {"a\tb\x7f\x01\x1f c", "a\\x09b\\x7f\\x01\\x1f c"},
      {"\0"s, "\\x00"},
      {"\n\n", "\\x0a"},  // only the final line break is dropped
      {"\xd5\xc5\x80\xff~ ", "\xd5\xc5\x80\xff~ "},
      {"", ""},
  };
  for (const auto& c : cases) {
    const auto t = testing::with_console("", [&](console io) { put_quoted(io.err, c.text); });
    EXPECT_EQ(t.err, c.shown) << c.text;
    EXPECT_EQ(t.out, "") << c.text;
  }
}

}  // namespace
}  // namespace quillmark
