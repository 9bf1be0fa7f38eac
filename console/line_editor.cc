#include "console/line_editor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace quillmark {
namespace {

constexpr unsigned char home_key = 0x01;       // Ctrl-A
constexpr unsigned char end_input_key = 0x04;  // Ctrl-D
constexpr unsigned char end_key = 0x05;        // Ctrl-E
constexpr unsigned char backspace = 0x08;
constexpr unsigned char kill_rest_key = 0x0b;  // Ctrl-K
constexpr unsigned char kill_key = 0x15;       // Ctrl-U
constexpr unsigned char word_key = 0x17;       // Ctrl-W
constexpr unsigned char escape = 0x1b;
constexpr unsigned char erase_key = 0x7f;

bool is_lead(unsigned char c) { return c >= 0x81 && c <= 0xfe; }
bool is_trail(unsigned char c) { return c >= 0x40 && c <= 0xfe && c != 0x7f; }
bool is_control(unsigned char c) { return c < 0x20; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A terminal that does not say its width is taken as the usual one; a
// Chinese character needs two columns to be drawn at all.
constexpr std::size_t usual_width = 80;
constexpr std::size_t narrowest = 2;

}  // namespace

line_editor::line_editor(key_source keys, byte_sink echo, char* line, std::size_t capacity)
    : keys_(keys), echo_(echo), line_(line), capacity_(capacity) {}

long line_editor::read_lines(void* editor, char* buffer, std::size_t size, int& error) {
  // source() passes `this` as the context, so the editor must outlive the source and stay where it
  // is.
  return static_cast<line_editor*>(editor)->read(buffer, size, error);
}

long line_editor::read(char* buffer, std::size_t size, int& error) {
  while (!finished_) {
    if (ended_) return 0;
    if (ahead_next_ == ahead_end_) {
      // After Esc, a key that comes at once may be the rest of a sequence.
      const bool soon = sequence_ == sequence::escape;
      const long got = keys_.read(keys_.context, keys_ahead_, sizeof keys_ahead_, soon, error);
      if (got < 0 && soon && error == EAGAIN) {
        // The Esc key by itself.
        sequence_ = sequence::none;
        take_control(escape);
        continue;
      }
      if (got < 0 && error == EINTR) {
        // A warning was written across the line: show it again below.
        draw_again_below();
        continue;
      }
      if (got < 0) return -1;
      if (got == 0) {
        // The terminal went away: a line never ended by Enter was never
        // given, as the kernel would not have given it.
        ended_ = true;
        length_ = cursor_ = 0;
        return 0;
      }
      ahead_next_ = 0;
      ahead_end_ = static_cast<std::size_t>(got);
      std::size_t now = keys_.columns != nullptr ? keys_.columns(keys_.context) : 0;
      if (now == 0) now = usual_width;
      now = std::max(now, narrowest);
      if (now != width_) {
        // The terminal was resized: the line is drawn again for its width.
        const bool drawn = length_ > 0;
        width_ = now;
        if (drawn) redraw();
      }
    }
    while (ahead_next_ < ahead_end_ && !finished_ && !ended_)
      take(static_cast<unsigned char>(keys_ahead_[ahead_next_++]));
  }
  const std::size_t n = std::min(size, length_ - handed_);
  std::memcpy(buffer, line_ + handed_, n);
  handed_ += n;
  if (handed_ == length_) {
    length_ = handed_ = cursor_ = 0;
    finished_ = false;
  }
  return static_cast<long>(n);
}

void line_editor::take(unsigned char key) {
  if (sequence_ != sequence::none) {
    take_sequence(key);
    return;
  }
  if (lead_ >= 0) {
    const char pair[2] = {static_cast<char>(lead_), static_cast<char>(key)};
    lead_ = -1;
    if (is_trail(key)) {
      take_character(pair, 2);
      return;
    }
    // A lead byte by itself (xterm sends them for Alt with 8-bit input)
    // would pair on the screen with whatever is drawn next: it is dropped.
    bell();
  }
  if (is_lead(key)) {
    lead_ = key;
    return;
  }
  // Neither is a character in GBK.
  if (key == 0x80 || key == 0xff) {
    bell();
    return;
  }
  if (key == escape) {
    sequence_ = sequence::escape;
    return;
  }
  if (is_control(key) || key == erase_key) {
    take_control(key);
    return;
  }
  const char byte = static_cast<char>(key);
  take_character(&byte, 1);
}

void line_editor::take_sequence(unsigned char key) {
  switch (sequence_) {
    case sequence::escape:
      if (key == '[') {
        sequence_ = sequence::csi;
        parameters_size_ = 0;
        parameters_long_ = false;
        return;
      }
      if (key == 'O') {
        sequence_ = sequence::ss3;
        return;
      }
      // Alt and a key: the Esc goes in as itself, and then the key.
      sequence_ = sequence::none;
      take_control(escape);
      take(key);
      return;
    case sequence::csi:
      if (key >= 0x20 && key <= 0x3f) {
        if (parameters_size_ < sizeof parameters_)
          parameters_[parameters_size_++] = static_cast<char>(key);
        else
          parameters_long_ = true;
        return;
      }
      sequence_ = sequence::none;
      if (key >= 0x40 && key <= 0x7e) {
        take_csi_final(key);
        return;
      }
      // Not a sequence after all: what was read of it is dropped, and the
      // byte that broke it is a key of its own.
      bell();
      take(key);
      return;
    case sequence::ss3:
      sequence_ = sequence::none;
      if (key >= 0x20 && key <= 0x7e) {
        take_ss3(key);
        return;
      }
      bell();
      take(key);
      return;
    case sequence::none:
      return;
  }
}

void line_editor::take_csi_final(unsigned char final_byte) {
  const std::string_view parameters(parameters_, parameters_long_ ? 0 : parameters_size_);
  if (parameters_long_) {
    bell();
    return;
  }
  if (parameters.empty() && final_byte != '~') {
    take_ss3(final_byte);
    return;
  }
  if (final_byte == '~') {
    if (parameters == "1") return move_to(0);
    if (parameters == "4") return move_to(length_);
    if (parameters == "3") {
      if (cursor_ < length_) erase(cursor_, cursor_ + character_size(cursor_));
      return;
    }
    // The terminal's marks around pasted text.
    if (parameters == "200") {
      pasting_ = true;
      return;
    }
    if (parameters == "201") {
      pasting_ = false;
      return;
    }
  }
  bell();
}

// The keys that CSI and SS3 share: the arrows, Home and End.
void line_editor::take_ss3(unsigned char key) {
  switch (key) {
    case 'A':
      if (browsing_ < history_count_) recall(browsing_ + 1);
      return;
    case 'B':
      if (browsing_ > 0) recall(browsing_ - 1);
      return;
    case 'C':
      if (cursor_ < length_) move_to(cursor_ + character_size(cursor_));
      return;
    case 'D':
      if (cursor_ > 0) move_to(previous(cursor_));
      return;
    case 'H':
      return move_to(0);
    case 'F':
      return move_to(length_);
    default:
      bell();
      return;
  }
}

void line_editor::take_control(unsigned char key) {
  switch (key) {
    case backspace:
    case erase_key:
      if (cursor_ > 0) erase(previous(cursor_), cursor_);
      return;
    case kill_key:
      erase(0, length_);
      return;
    case kill_rest_key:
      erase(cursor_, length_);
      return;
    case word_key: {
      std::size_t from = cursor_;
      while (from > 0 && is_blank(line_[from - 1])) --from;
      while (from > 0) {
        const std::size_t before = previous(from);
        if (from - before == 1 && is_blank(line_[before])) break;
        from = before;
      }
      erase(from, cursor_);
      return;
    }
    case home_key:
      return move_to(0);
    case end_key:
      return move_to(length_);
    case end_input_key:
      if (length_ == 0) ended_ = true;
      return;
    case '\n':
      finish_line();
      return;
    default: {
      const char byte = static_cast<char>(key);
      take_character(&byte, 1);
      return;
    }
  }
}

void line_editor::take_character(const char* bytes, std::size_t size) {
  // The last byte of the line is kept for its line break.
  if (length_ + size > capacity_ - 1) {
    // Pasted text beyond the end rings once, not once a key.
    if (!pasting_ || !rang_full_) bell();
    rang_full_ = true;
    return;
  }
  insert(bytes, size);
}

void line_editor::finish_line() {
  move_to(length_);
  // A line that filled its last row has the cursor on a fresh row already.
  if (!(shown_.column == 0 && shown_.row > 0)) echo("\n", 1);
  remember();
  line_[length_++] = '\n';
  finished_ = true;
  browsing_ = 0;
  rang_full_ = false;
  shown_ = {0, 0};
}

std::size_t line_editor::character_size(std::size_t at) const {
  // Only whole characters go into the line: a lead byte has its trail.
  return is_lead(static_cast<unsigned char>(line_[at])) && at + 1 < length_ ? 2 : 1;
}

std::size_t line_editor::columns(std::size_t at) const {
  const auto c = static_cast<unsigned char>(line_[at]);
  return character_size(at) == 2 || is_control(c) ? 2 : 1;
}

std::size_t line_editor::previous(std::size_t at) const {
  std::size_t start = 0;
  for (std::size_t i = 0; i < at; i += character_size(i)) start = i;
  return start;
}

// A row that is full sends the cursor to the next one at once, and a
// two-column character that finds one column left starts the next row: the
// screen's layout never depends on how a terminal wraps.
line_editor::place line_editor::end_of(std::size_t at) const {
  place p = {0, 0};
  for (std::size_t i = 0; i < at; i += character_size(i)) {
    const std::size_t wide = columns(i);
    if (p.column + wide > width_) p = {p.row + 1, 0};
    p.column += wide;
    if (p.column == width_) p = {p.row + 1, 0};
  }
  return p;
}

line_editor::place line_editor::place_of(std::size_t at) const {
  const place p = end_of(at);
  if (at < length_ && p.column + columns(at) > width_) return {p.row + 1, 0};
  return p;
}

void line_editor::insert(const char* bytes, std::size_t size) {
  const bool at_end = cursor_ == length_;
  std::memmove(line_ + cursor_ + size, line_ + cursor_, length_ - cursor_);
  std::memcpy(line_ + cursor_, bytes, size);
  length_ += size;
  cursor_ += size;
  // At the end only the new character needs drawing.
  if (at_end)
    draw_from(cursor_ - size);
  else
    redraw_from(cursor_ - size);
}

void line_editor::erase(std::size_t from, std::size_t to) {
  if (from == to) return;
  const bool at_end = to == length_ && cursor_ == to;
  std::memmove(line_ + from, line_ + to, length_ - to);
  length_ -= to - from;
  cursor_ = from;
  const place start = place_of(from);
  if (!at_end || start.row != shown_.row) return redraw_from(from);
  // Erased at the end of the cursor's row: back over it, blank it, back.
  const std::size_t count = shown_.column - start.column;
  static constexpr char backs[] = "\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b";
  static constexpr char blanks[] = "                ";
  constexpr std::size_t piece = sizeof backs - 1;
  for (const char* run : {backs, blanks, backs})
    for (std::size_t left = count; left > 0; left -= std::min(left, piece))
      echo(run, std::min(left, piece));
  shown_ = start;
}

void line_editor::move_to(std::size_t at) {
  cursor_ = at;
  move_cursor(place_of(at));
}

void line_editor::recall(std::size_t back) {
  if (browsing_ == 0) {
    std::memcpy(typed_, line_, length_);
    typed_length_ = length_;
  }
  browsing_ = back;
  if (back == 0) {
    std::memcpy(line_, typed_, typed_length_);
    length_ = typed_length_;
  } else {
    const std::size_t slot = (history_next_ + history_size - back) % history_size;
    std::memcpy(line_, history_[slot], history_length_[slot]);
    length_ = history_length_[slot];
  }
  cursor_ = length_;
  redraw();
}

void line_editor::remember() {
  if (length_ == 0) return;
  if (history_count_ > 0) {
    const std::size_t newest = (history_next_ + history_size - 1) % history_size;
    if (history_length_[newest] == length_ && std::memcmp(history_[newest], line_, length_) == 0)
      return;
  }
  std::memcpy(history_[history_next_], line_, length_);
  history_length_[history_next_] = length_;
  history_next_ = (history_next_ + 1) % history_size;
  history_count_ = std::min(history_count_ + 1, history_size);
}

void line_editor::redraw() {
  echo("\r", 1);
  echo_move(shown_.row, 'A');
  echo("\x1b[J", 3);
  shown_ = {0, 0};
  draw_from(0);
  move_cursor(place_of(cursor_));
}

void line_editor::redraw_from(std::size_t at) {
  move_cursor(end_of(at));
  echo("\x1b[J", 3);
  draw_from(at);
  move_cursor(place_of(cursor_));
}

void line_editor::draw_again_below() {
  shown_ = {0, 0};
  draw_from(0);
  move_cursor(place_of(cursor_));
}

void line_editor::draw_from(std::size_t from) {
  for (std::size_t at = from; at < length_; at += character_size(at)) {
    const std::size_t wide = columns(at);
    if (shown_.column + wide > width_) {
      echo(" \r\n", 3);
      shown_ = {shown_.row + 1, 0};
    }
    show_character(at);
    shown_.column += wide;
    if (shown_.column == width_) {
      echo("\r\n", 2);
      shown_ = {shown_.row + 1, 0};
    }
  }
}

void line_editor::move_cursor(place to) {
  if (to.row < shown_.row) echo_move(shown_.row - to.row, 'A');
  if (to.row > shown_.row) echo_move(to.row - shown_.row, 'B');
  if (to.column < shown_.column) echo_move(shown_.column - to.column, 'D');
  if (to.column > shown_.column) echo_move(to.column - shown_.column, 'C');
  shown_ = to;
}

void line_editor::show_character(std::size_t at) {
  const auto c = static_cast<unsigned char>(line_[at]);
  if (is_control(c)) {
    const char caret[2] = {'^', static_cast<char>(c + 0x40)};
    echo(caret, 2);
    return;
  }
  echo(line_ + at, character_size(at));
}

void line_editor::echo(const char* data, std::size_t size) {
  if (echo_.write != nullptr) echo_.write(echo_.context, data, size);
}

// ESC [ count direction, for a count of one or more.
void line_editor::echo_move(std::size_t count, char direction) {
  if (count == 0) return;
  char bytes[24] = {'\x1b', '['};
  std::size_t size = 2;
  char digits[20];
  std::size_t n = 0;
  for (; count > 0; count /= 10) digits[n++] = static_cast<char>('0' + count % 10);
  while (n > 0) bytes[size++] = digits[--n];
  bytes[size++] = direction;
  echo(bytes, size);
}

void line_editor::bell() { echo("\a", 1); }

}  // namespace quillmark
