// The line editor over scripted keys at a given width: the lines it hands on
// and the screen its echo leaves on a terminal that wraps as xterm does and
// never moves back across a row: GBK and ASCII erased whole, the cursor keys,
// the history, escape sequences, pasted text, lone lead bytes, a full line,
// wrapped lines and a warning across the line.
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

// A chunk that stands for a read interrupted by a warning across the line;
// the warning is written to the screen as the program writes it.
const std::string interrupt = "<EINTR>";
// The leading break leaves the row being typed and the trailing one starts a clean row, so the
// editor's redraw begins at column 0 below the warning. In the interrupt case "王小" is on row 0,
// WARNING on row 1, the whole line on row 2, and Enter leaves the cursor on row 3.
const std::string warning = "\nWARNING\n";
// A chunk that stands for a pause longer than the wait for the rest of an
// escape sequence.
const std::string pause = "<PAUSE>";

// Hands out one chunk of keys per read, then the end of input.
struct scripted_keys {
  // A chunk is never split or joined with the next, so its borders are the borders between reads;
  // cases use this to cut an escape sequence or a GBK character in two.
  std::vector<std::string> chunks;
  std::size_t width;
  // The same string the echo goes to, so that a warning lands between the editor's own drawings in
  // the order they happened.
  std::string* screen;
  std::size_t next = 0;

  static long read(void* context, char* buffer, std::size_t size, bool soon, int& error) {
    auto& k = *static_cast<scripted_keys*>(context);
    for (;;) {
      // The index stays put here, so asking again after the end gives the end again.
      if (k.next == k.chunks.size()) return 0;
      const std::string& chunk = k.chunks[k.next++];
      if (chunk == pause) {
        // Only a read that waits a short time can notice a pause. A read without that limit would
        // simply outwait it, so it goes on to the next chunk.
        if (!soon) continue;
        error = EAGAIN;
        return -1;
      }
      if (chunk == interrupt) {
        *k.screen += warning;
        error = EINTR;
        return -1;
      }
      // The chunk is copied in one piece, so a case must keep its chunks within the size the
      // editor asks for.
      EXPECT_LE(chunk.size(), size);
      std::memcpy(buffer, chunk.data(), chunk.size());
      return static_cast<long>(chunk.size());
    }
  }
  static std::size_t columns(void* context) { return static_cast<scripted_keys*>(context)->width; }
};

// A terminal of `width` columns as xterm is by default: a row that fills
// leaves the cursor past its end until the next character wraps it, a
// two-column character that finds one column left wraps early, and
// Backspace stops at the first column. The cursor keys, ESC [J and ESC [K
// are all the sequences it takes; any other fails the test.
class screen_model {
 public:
  // The width must be at least 2: put() wraps once and then stores both halves of a wide character
  // in the row.
  explicit screen_model(std::size_t width) : width_(width) {}

  // Takes the whole echo in one call. Nothing is remembered about a half-read character or
  // sequence between calls, so one cut at the end of `bytes` counts as a failure.
  void feed(const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      const auto c = static_cast<unsigned char>(bytes[at]);
      if (c == 0x1b) {
        // The index returned is that of the last byte used; the loop's own step then moves past
        // it.
        at = sequence(bytes, at);
      } else if (c == '\r') {
        column_ = 0;
      } else if (c == '\n') {
        // The terminal's output settings turn a line break into CR LF.
        column_ = 0;
        ++row_;
      } else if (c == '\b') {
        // A filled row shows its cursor on the last column, so one step back is two less than the
        // width: from 20 to 18 at width 20. At column 0 nothing moves, so drawing that relies on a
        // Backspace to reach the row above ends up with wrong rows.
        if (column_ == width_)
          column_ = width_ - 2;
        else if (column_ > 0)
          --column_;
      } else if (c == '\a') {
        ++bells_;
      } else if (c >= 0x81 && at + 1 < bytes.size()) {
        // The pair is taken before the ASCII test and its second byte skipped, because a trail
        // byte can lie in the ASCII range and would otherwise be drawn again as a letter.
        put(bytes.substr(at, 2), 2);
        ++at;
      } else if (c >= 0x20 && c < 0x7f) {
        put(bytes.substr(at, 1), 1);
      } else {
        // Control bytes kept in a line must arrive in caret form, so a raw one in the echo is an
        // error of the editor. A lead byte at the very end also lands here.
        ADD_FAILURE() << "a byte no terminal shows: " << static_cast<int>(c);
      }
    }
  }

  // The rows without their trailing blanks, up to the last one that shows
  // something.
  std::vector<std::string> rows() const {
    std::vector<std::string> shown;
    for (const auto& cells : cells_) {
      std::string row;
      // The second cell of a wide character is an empty string, so joining the cells gives the
      // character once.
      for (const auto& cell : cells) row += cell;
      // For a blank row the search gives npos, and npos + 1 wraps to 0, which erases the whole
      // row. No GBK trail byte is a space, so trimming cannot cut a character.
      row.erase(row.find_last_not_of(' ') + 1);
      shown.push_back(row);
    }
    while (!shown.empty() && shown.back().empty()) shown.pop_back();
    return shown;
  }
  // The column equals the width while a filled row waits for its wrap.
  std::pair<std::size_t, std::size_t> cursor() const { return {row_, column_}; }
  int bells() const { return bells_; }

 private:
  // Adds blank rows up to `at` on demand. Growing the screen may move the rows, so a reference
  // from an earlier call must not be kept across one that adds rows.
  std::vector<std::string>& row(std::size_t at) {
    while (cells_.size() <= at) cells_.emplace_back(width_, " ");
    return cells_[at];
  }

  // A cell that a character covers loses the other half of a wide one.
  void clear_cell(std::size_t at) {
    auto& cells = row(row_);
    // An empty cell is the right half of a wide character, so its left neighbour goes blank too;
    // the next line does the reverse for a left half. Overwriting one half of "王" thus leaves a
    // blank in the other.
    if (cells[at].empty() && at > 0) cells[at - 1] = " ";
    if (cells[at].size() == 2 && at + 1 < width_) cells[at + 1] = " ";
    cells[at] = " ";
  }

  void put(const std::string& text, std::size_t wide) {
    // At width 20 a wide character at column 18 fits and leaves the column at 20, the wrap still
    // pending. At column 19 it needs 21 columns, so it goes to the next row and column 19 keeps
    // what it held.
    if (column_ == width_ || column_ + wide > width_) {
      column_ = 0;
      ++row_;
    }
    // Both cells are cleared before the text is stored, since a wide character may cover halves of
    // two different ones.
    for (std::size_t i = 0; i < wide; ++i) clear_cell(column_ + i);
    auto& cells = row(row_);
    cells[column_] = text;
    // The empty string is the mark by which clear_cell() and rows() know a covered half.
    if (wide == 2) cells[column_ + 1] = "";
    column_ += wide;
  }

  // Carries out the sequence whose ESC is at `at` and returns the index of its final byte. When no
  // '[' follows, it returns `at`, so that feed() goes on with the byte after the ESC.
  std::size_t sequence(const std::string& bytes, std::size_t at) {
    if (at + 1 >= bytes.size() || bytes[at + 1] != '[') {
      ADD_FAILURE() << "an escape that is no CSI at " << at;
      return at;
    }
    std::size_t count = 0;
    std::size_t end = at + 2;
    // Only one decimal count is read. A ';' or '?' therefore stands where the final byte should be
    // and fails in the default case.
    for (; end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9'; ++end)
      count = count * 10 + static_cast<std::size_t>(bytes[end] - '0');
    if (end == bytes.size()) {
      ADD_FAILURE() << "a CSI cut short";
      return end;
    }
    // A missing or zero count moves by one: ESC [C goes one column right, ESC [3D three left.
    const std::size_t n = count == 0 ? 1 : count;
    // A movement starts from the last real column: at width 20 a pending wrap at 20 followed by
    // ESC [5D ends at 14. J and K keep the pending column, so they erase nothing on the row just
    // filled.
    if (column_ == width_ && bytes[end] != 'J' && bytes[end] != 'K') column_ = width_ - 1;
    switch (bytes[end]) {
      case 'A':
        row_ = row_ >= n ? row_ - n : 0;
        break;
      case 'B':
        // The model has no bottom row and does not scroll; rows below come into being when
        // something is put or erased there.
        row_ += n;
        break;
      case 'C':
        // Stops on the last column and never sets up a pending wrap, which only a drawn character
        // does.
        column_ = std::min(column_ + n, width_ - 1);
        break;
      case 'D':
        column_ = column_ >= n ? column_ - n : 0;
        break;
      case 'J':
        if (count != 0) ADD_FAILURE() << "ESC [J with a count";
        // Blanks the rows below the cursor, then falls through to K for the rest of the cursor's
        // own row.
        for (std::size_t r = row_ + 1; r < cells_.size(); ++r) cells_[r].assign(width_, " ");
        [[fallthrough]];
      case 'K':
        // The cursor stays where it is. If it stands on the right half of a wide character,
        // clear_cell() removes the left half as well.
        for (std::size_t c = std::min(column_, width_); c < width_; ++c) clear_cell(c);
        break;
      default:
        ADD_FAILURE() << "a CSI no test terminal takes: " << bytes[end];
    }
    return end;
  }

  std::size_t width_;
  // A cell holds a blank, one ASCII byte, the two bytes of a GBK character, or nothing when the
  // character to its left covers it.
  std::vector<std::vector<std::string>> cells_;
  std::size_t row_ = 0;
  // Ranges from 0 to the width inclusive; the width itself means a full row whose wrap is pending.
  std::size_t column_ = 0;
  int bells_ = 0;
};

struct edit_case {
  const char* what;
  std::vector<std::string> keys;
  std::vector<std::string> lines;   // each read's bytes, up to the end of input
  std::vector<std::string> screen;  // the rows the echo leaves
  std::pair<std::size_t, std::size_t> cursor;
  int bells = 0;
  std::size_t width = 80;
  // Capacity 8 leaves room for seven bytes and the line break. The fields are filled by position,
  // so a case that sets this one must also write out the bells and the width.
  std::size_t capacity = 64;
};

// The byte DEL; the cases that want ^H write \x08 themselves.
const std::string bs = "\x7f";
const std::string left = "\x1b[D";
const std::string right = "\x1b[C";
const std::string up = "\x1b[A";
const std::string down = "\x1b[B";
const std::string del = "\x1b[3~";
// The marks a terminal puts around pasted text; between them a full line rings once instead of for
// each key.
const std::string paste_start = "\x1b[200~";
const std::string paste_end = "\x1b[201~";

// Six Backspaces after 25 digits, for instance, leave 19, which takes the cursor from the second
// row of a 20-column screen back into the first.
std::string repeat(const std::string& keys, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += keys;
  return all;
}

TEST(LineEditor, HandsOnWhatTheScreenShows) {
  // Ten columns, so two copies fill a row of width 20 exactly and the next character has to wrap.
  const std::string digits = "0123456789";
  // Some literals are split after a hex escape, because the escape would take in a following hex
  // digit: "\x04a" would be the single byte 0x4a. The bells follow from the capacity: ten letters
  // into a line of 8 ring three times, for h, i and j. With "abcdef" typed, "王" would need an
  // eighth byte and is refused with one bell, while the x after it still fits.
  const edit_case cases[] = {
      {"GBK erased whole, then typed on",
       {gbk("王小华"), bs, gbk("明 20260150 70\n")},
       {gbk("王小明 20260150 70\n")},
       {gbk("王小明 20260150 70")},
       {1, 0}},
      {"GBK erased whole at the end",
       {gbk("李娜娜") + bs + "\n"},
       {gbk("李娜\n")},
       {gbk("李娜")},
       {1, 0}},
      {"ASCII erased one column, ^H as DEL",
       {"abc" + bs + "d\x08" + "e\n"},
       {"abe\n"},
       {"abe"},
       {1, 0}},
      {"Backspace on an empty line", {bs + "\x08" + "a\n"}, {"a\n"}, {"a"}, {1, 0}},
      {"Ctrl-U erases the line",
       {gbk("张三 1") + "\x15" + gbk("李四\n")},
       {gbk("李四\n")},
       {gbk("李四")},
       {1, 0}},
      {"Ctrl-U with the cursor inside the line",
       {gbk("张三 1") + left + left + "\x15" + gbk("李四\n")},
       {gbk("李四\n")},
       {gbk("李四")},
       {1, 0}},
      {"Ctrl-D on an empty line ends the input",
       {"\x04"
        "a\n"},
       {},
       {},
       {0, 0}},
      {"Ctrl-D mid-line does nothing", {"ab\x04", "c\n\x04"}, {"abc\n"}, {"abc"}, {1, 0}},
      {"Enter alone", {"\n"}, {"\n"}, {}, {1, 0}},
      {"lines typed ahead come one a read", {"a\nb\n"}, {"a\n", "b\n"}, {"a", "b"}, {2, 0}},
      {"a line never ended is not handed on", {"a\n", "bc"}, {"a\n"}, {"a", "bc"}, {1, 2}},
      {"a full line refuses keys with a bell",
       {"abcdefghij\n"},
       {"abcdefg\n"},
       {"abcdefg"},
       {1, 0},
       3,
       80,
       8},
      {"a GBK character fits only whole",
       {"abcde" + gbk("王") + "\n", "abcdef" + gbk("王") + "x\n"},
       {"abcde" + gbk("王\n"), "abcdefx\n"},
       {"abcde" + gbk("王"), "abcdefx"},
       {2, 0},
       1,
       80,
       8},
      {"Esc alone kept and shown as ^[",
       {"\x1b", pause, "\n", "\x1b", pause, bs + "\n"},
       {"\x1b\n", "\n"},
       {"^["},
       {2, 0}},
      {"Esc and a key (Alt-x, Alt-Enter) keep the Esc",
       {"\x1bx\n", "\x1b\n"},
       {"\x1bx\n", "\x1b\n"},
       {"^[x", "^["},
       {2, 0}},
      {"ESC typed as letters is text", {"ESC\n"}, {"ESC\n"}, {"ESC"}, {1, 0}},
      {"a lead byte shows only with its trail",
       {"\xcd", "\xf5\n"},
       {"\xcd\xf5\n"},
       {"\xcd\xf5"},
       {1, 0}},
      {"a lone lead byte is dropped with a bell",
       {"\xcd"
        "1\n",
        "\x81", "\x1b", pause, "\n", "a\xcd" + bs + "\n"},
       {"1\n", "\x1b\n", "\n"},
       {"1", "^["},
       {3, 0},
       3},
      {"0x80 and 0xFF are no characters",
       {"a\x80"
        "b\xff\n"},
       {"ab\n"},
       {"ab"},
       {1, 0},
       2},
      {"a warning across the line shows it again below",
       {gbk("王小"), interrupt, gbk("明\n")},
       {gbk("王小明\n")},
       {gbk("王小"), "WARNING", gbk("王小明")},
       {3, 0}},
      {"Left and Right move by whole characters; keys go in at the cursor",
       {gbk("王明") + left + gbk("小") + left + left + left + "x" + right + right + "y" +
        "\x1bOD"
        "\x1bOC" +
        right + right + "z\n"},
       {gbk("x王小y明z\n")},
       {gbk("x王小y明z")},
       {1, 0}},
      {"Left shows the cursor two columns back over a Chinese character",
       {gbk("王小明") + left},
       {},
       {gbk("王小明")},
       {0, 4}},
      {"Home ESC [H, End ESC [F", {"ab\x1b[Hx\x1b[Fy\n"}, {"xaby\n"}, {"xaby"}, {1, 0}},
      {"Home ESC [1~, End ESC [4~", {"ab\x1b[1~x\x1b[4~y\n"}, {"xaby\n"}, {"xaby"}, {1, 0}},
      {"Home ESC OH, End ESC OF", {"ab\x1bOHx\x1bOFy\n"}, {"xaby\n"}, {"xaby"}, {1, 0}},
      {"Home Ctrl-A, End Ctrl-E", {"ab\x01x\x05y\n"}, {"xaby\n"}, {"xaby"}, {1, 0}},
      {"Delete erases the character under the cursor",
       {gbk("王小明") + "\x01" + del + right + del + del + del + "\n"},
       {gbk("小\n")},
       {gbk("小")},
       {1, 0}},
      {"Ctrl-W erases the word before the cursor",
       {gbk("张三 1001  ") + "\x17" + "9\x17\x17" + gbk("李四 ") + "x" + left + "\x17\n"},
       {"x\n"},
       {"x"},
       {1, 0}},
      {"Ctrl-K erases to the end",
       {gbk("王小明 1") + left + left + "\x0b\n"},
       {gbk("王小明\n")},
       {gbk("王小明")},
       {1, 0}},
      {"Up and Down walk the lines entered, Down past the newest gives the typed line back",
       {"a\nb\nb\n\n", "c" + up + up + up + down + down + down + "\n", up + up + "\n",
        up + up + up + "\n"},
       {"a\n", "b\n", "b\n", "\n", "c\n", "b\n", "b\n"},
       {"a", "b", "b", "", "c", "b", "b"},
       {7, 0}},
      {"an edited line recalled: the history keeps the line as entered",
       {"ab\n", up + "c" + up + down + "\n", up + up + "\n"},
       {"ab\n", "\n", "ab\n"},
       {"ab", "", "ab"},
       {3, 0}},
      {"a sequence of no meaning is dropped whole with a bell",
       {"a\x1b[5~"
        "b\x1b[1;5D"
        "\x1bOP"
        "\x1b[?25h"
        "c\n"},
       {"abc\n"},
       {"abc"},
       {1, 0},
       4},
      {"a sequence split across reads", {"a\x1b", "[", "D", "b\n"}, {"ba\n"}, {"ba"}, {1, 0}},
      {"a sequence broken by a control byte", {"a\x1b[1\n"}, {"a\n"}, {"a"}, {1, 0}, 1},
      {"pasted lines end as Enter ends them; the later ones are the later lines",
       {paste_start + "A 1001 95\nESC\nb" + paste_end, "\n"},
       {"A 1001 95\n", "ESC\n", "b\n"},
       {"A 1001 95", "ESC", "b"},
       {3, 0}},
      {"a pasted line over the end rings once and drops the rest",
       {paste_start + "abcdefghijk\nxy" + paste_end + "\n"},
       {"abcdefg\n", "xy\n"},
       {"abcdefg", "xy"},
       {2, 0},
       1,
       80,
       8},
      {"Backspace back across a wrapped row",
       {digits + digits + "01234" + repeat(bs, 6) + "\n"},
       {digits + "012345678\n"},
       {digits + "012345678"},
       {1, 0},
       0,
       20},
      {"Ctrl-U on a wrapped line leaves nothing",
       {digits + digits + digits +
        "\x15"
        "ab\n"},
       {"ab\n"},
       {"ab"},
       {1, 0},
       0,
       20},
      {"a Chinese character that finds one column left starts the next row",
       {"x" + gbk("一二三四五六七八九十"), left + bs + "\n"},
       {gbk("x一二三四五六七八十\n")},
       {gbk("x一二三四五六七八十")},
       {1, 0},
       0,
       20},
      {"keys inside a wrapped line push the rest on",
       {"x" + gbk("一二三四五六七八九") + "\x01" + right + "ab" + "\n"},
       {"xab" + gbk("一二三四五六七八九\n")},
       {"xab" + gbk("一二三四五六七八"), gbk("九")},
       {2, 0},
       0,
       20},
      {"Left and Right across the wrap",
       {digits + digits + "ab" + repeat(left, 3) + "c" + right + right + right + "d\n"},
       {digits + digits.substr(0, 9) + "c9abd\n"},
       {digits + digits.substr(0, 9) + "c", "9abd"},
       {2, 0},
       0,
       20},
      {"a line that fills its row ends on the next",
       {digits + digits + "\n", "a\n"},
       {digits + digits + "\n", "a\n"},
       {digits + digits, "a"},
       {2, 0},
       0,
       20},
      {"Up recalls a wrapped line over a longer one",
       {digits + digits + digits + "\n", "ab\n", "x" + up + up + up + down + "\n"},
       {digits + digits + digits + "\n", "ab\n", "ab\n"},
       {digits + digits, digits, "ab", "ab"},
       {4, 0},
       0,
       20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string echo;
    // Keys and editor write to the same string, which is what puts warnings and echo in one
    // sequence.
    scripted_keys keys{c.keys, c.width, &echo};
    std::string line(c.capacity, '\0');
    line_editor editor({scripted_keys::read, scripted_keys::columns, &keys}, string_sink(echo),
                       line.data(), line.size());
    std::vector<std::string> lines;
    char buffer[4096];
    int error = 0;
    // The buffer is larger than any line here, so one read gives one whole line. The loop also
    // ends on -1, so an interrupt that reached the caller would show as missing lines.
    for (long got; (got = editor.read(buffer, sizeof buffer, error)) > 0;)
      lines.emplace_back(buffer, static_cast<std::size_t>(got));
    EXPECT_EQ(lines, c.lines);
    screen_model screen(c.width);
    // Fed only once the reading is over, so that no sequence is cut between two calls.
    screen.feed(echo);
    EXPECT_EQ(screen.rows(), c.screen);
    EXPECT_EQ(screen.cursor(), c.cursor);
    EXPECT_EQ(screen.bells(), c.bells);
    // In the Ctrl-D case "a\n" came in the same chunk as the Ctrl-D, so this also checks that keys
    // behind the end are not handed out later.
    EXPECT_EQ(editor.read(buffer, sizeof buffer, error), 0) << "the end of input is final";
  }
}

// The history holds the last 100 lines; the 101st back is gone.
TEST(LineEditor, KeepsTheLastHundredLines) {
  std::vector<std::string> chunks;
  for (int i = 0; i < 120; ++i) chunks.push_back(std::to_string(i) + "\n");
  for (int i = 0; i < 101; ++i) chunks.push_back(up);
  chunks.push_back("\n");
  for (int i = 0; i < 100; ++i) chunks.push_back(up);
  chunks.push_back(down + "\n");
  std::string echo;
  scripted_keys keys{chunks, 80, &echo};
  char line[64];
  // With a null sink nothing is drawn, and the lines must come out all the same.
  line_editor editor({scripted_keys::read, scripted_keys::columns, &keys}, {nullptr, nullptr}, line,
                     sizeof line);
  std::vector<std::string> lines;
  char buffer[64];
  int error = 0;
  for (long got; (got = editor.read(buffer, sizeof buffer, error)) > 0;)
    lines.emplace_back(buffer, static_cast<std::size_t>(got));
  // An assertion that stops the test, since the lines below index the last two entries: 120 typed
  // and 2 recalled.
  ASSERT_EQ(lines.size(), 122u);
  EXPECT_EQ(lines[120], "20\n");
  // The line recalled is now the newest, and the oldest of the hundred went.
  EXPECT_EQ(lines[121], "22\n");
}

// A reader that asks for fewer bytes than the line holds gets the rest on
// the next reads; the editor reads no keys meanwhile.
TEST(LineEditor, HandsOutALongLineInPieces) {
  std::string echo;
  // Both lines arrive in one chunk, so the second is already waiting while the first is handed
  // out.
  scripted_keys keys{{"abcdef\ng\n"}, 80, &echo};
  char line[16];
  line_editor editor({scripted_keys::read, scripted_keys::columns, &keys}, {nullptr, nullptr}, line,
                     sizeof line);
  std::string got;
  char buffer[4];
  int error = 0;
  // The bar marks where each read ended. The first line is 7 bytes against a buffer of 4, so it
  // comes as 4 and 3; the second read has room for one more byte but must not fill it from the
  // next line.
  for (long n; (n = editor.read(buffer, sizeof buffer, error)) > 0;)
    got += std::string(buffer, static_cast<std::size_t>(n)) + "|";
  EXPECT_EQ(got, "abcd|ef\n|g\n|");
}

}  // namespace
}  // namespace quillmark
