// The line editor over scripted keys: the lines it hands on and what it
// echoes, for GBK and ASCII erased whole, the line erased, the end of input,
// a full line, control bytes and a warning across the line.
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/console_streams.h"
#include "tests/gbk.h"

namespace quillmark {
namespace {

using testing::gbk;
using testing::string_sink;

// A chunk that stands for a read interrupted by a warning across the line.
const std::string interrupt = "<EINTR>";

// Hands out one chunk of keys per read, then the end of input.
struct scripted_keys {
  std::vector<std::string> chunks;
  std::size_t next = 0;

  static long read(void* context, char* buffer, std::size_t size, int& error) {
    auto& k = *static_cast<scripted_keys*>(context);
    if (k.next == k.chunks.size()) return 0;
    const std::string& chunk = k.chunks[k.next++];
    if (chunk == interrupt) {
      error = EINTR;
      return -1;
    }
    EXPECT_LE(chunk.size(), size);
    std::memcpy(buffer, chunk.data(), chunk.size());
    return static_cast<long>(chunk.size());
  }
};

struct edit_case {
  const char* what;
  std::vector<std::string> keys;
  std::vector<std::string> lines;  // each read's bytes, up to the end of input
  std::string echo;
  std::size_t capacity = 64;
};

const std::string bs = "\x7f";
const std::string erase_gbk = "\b\b  \b\b";

TEST(LineEditor, EditsTheLineAsTypedAndHandsOnWhatTheScreenShows) {
  const edit_case cases[] = {
      {"GBK erased whole, then typed on",
       {gbk("王小华"), bs, gbk("明 20260150 70\n")},
       {gbk("王小明 20260150 70\n")},
       gbk("王小华") + erase_gbk + gbk("明 20260150 70\n")},
      {"GBK erased whole at the end",
       {gbk("李娜娜") + bs + "\n"},
       {gbk("李娜\n")},
       gbk("李娜娜") + erase_gbk + "\n"},
      {"ASCII erased one column, ^H as DEL",
       {"abc" + bs + "d\x08" + "e\n"},
       {"abe\n"},
       "abc\b \bd\b \be\n"},
      {"Backspace on an empty line", {bs + "\x08" + "a\n"}, {"a\n"}, "a\n"},
      {"Ctrl-U erases the line and its six columns",
       {gbk("张三 1") + "\x15" + gbk("李四\n")},
       {gbk("李四\n")},
       gbk("张三 1") + "\b\b\b\b\b\b      \b\b\b\b\b\b" + gbk("李四\n")},
      {"Ctrl-D on an empty line ends the input",
       {"\x04"
        "a\n"},
       {},
       ""},
      {"Ctrl-D mid-line does nothing", {"ab\x04", "c\n\x04"}, {"abc\n"}, "abc\n"},
      {"Enter alone", {"\n"}, {"\n"}, "\n"},
      {"lines typed ahead come one a read", {"a\nb\n"}, {"a\n", "b\n"}, "a\nb\n"},
      {"a line never ended is not handed on", {"a\n", "bc"}, {"a\n"}, "a\nbc"},
      {"a full line refuses keys with a bell",
       {"abcdefghij\n"},
       {"abcdefg\n"},
       "abcdefg\a\a\a\n",
       8},
      {"a GBK character fits only whole",
       {"abcde" + gbk("王") + "\n", "abcdef" + gbk("王") + "x\n"},
       {"abcde" + gbk("王\n"), "abcdefx\n"},
       "abcde" + gbk("王") + "\nabcdef\ax\n",
       8},
      {"Esc kept and shown as ^[",
       {"\x1b\n", "\x1b" + bs + "\n"},
       {"\x1b\n", "\n"},
       "^[\n^[" + erase_gbk + "\n"},
      {"a lead byte shows only with its trail",
       {"\xcd", "\xf5\n", "\xcd" + bs + "\n"},
       {"\xcd\xf5\n", "\n"},
       "\xcd\xf5\n\n"},
      {"a lead byte without a trail shows by itself",
       {"\xcd"
        "1\n"},
       {"\xcd"
        "1\n"},
       "\xcd"
       "1\n"},
      {"a warning across the line shows it again",
       {gbk("王小"), interrupt, gbk("明\n")},
       {gbk("王小明\n")},
       gbk("王小王小明\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scripted_keys keys{c.keys};
    std::string echo;
    std::string line(c.capacity, '\0');
    line_editor editor({scripted_keys::read, &keys}, string_sink(echo), line.data(), line.size());
    std::vector<std::string> lines;
    char buffer[4096];
    int error = 0;
    for (long got; (got = editor.read(buffer, sizeof buffer, error)) > 0;)
      lines.emplace_back(buffer, static_cast<std::size_t>(got));
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(echo, c.echo);
    EXPECT_EQ(editor.read(buffer, sizeof buffer, error), 0) << "the end of input is final";
  }
}

// A reader that asks for fewer bytes than the line holds gets the rest on
// the next reads; the editor reads no keys meanwhile.
TEST(LineEditor, HandsOutALongLineInPieces) {
  scripted_keys keys{{"abcdef\ng\n"}};
  char line[16];
  line_editor editor({scripted_keys::read, &keys}, {nullptr, nullptr}, line, sizeof line);
  std::string got;
  char buffer[4];
  int error = 0;
  for (long n; (n = editor.read(buffer, sizeof buffer, error)) > 0;)
    got += std::string(buffer, static_cast<std::size_t>(n)) + "|";
  EXPECT_EQ(got, "abcd|ef\n|g\n|");
}

}  // namespace
}  // namespace quillmark
