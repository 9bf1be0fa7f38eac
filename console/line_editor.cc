/*
 * Turns raw key bytes into finished lines in a buffer the caller owns, echoing as it goes. read()
 * refills keys_ahead_ from the key source and feeds it byte by byte to take() until Enter, so keys
 * typed beyond the line break wait there for the next line. take() keeps the line, its length and
 * the two lead-byte flags in step with what was echoed, and the erasing methods rely on that to
 * know how many columns to blank.
 */
#include "console/line_editor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quillmark {
namespace {

constexpr unsigned char backspace = 0x08;
constexpr unsigned char erase_key = 0x7f;
constexpr unsigned char kill_key = 0x15;  // Ctrl-U
constexpr unsigned char end_key = 0x04;   // Ctrl-D

bool is_lead(unsigned char c) { return c >= 0x81 && c <= 0xfe; }
// Overlaps both ASCII letters and lead bytes, so a byte's role shows only when the line is scanned
// from its start.
bool is_trail(unsigned char c) { return c >= 0x40 && c <= 0xfe && c != 0x7f; }
bool is_control(unsigned char c) { return c < 0x20; }

}  // namespace

line_editor::line_editor(byte_source keys, byte_sink echo, char* line, std::size_t capacity)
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
      const long got = keys_.read(keys_.context, keys_ahead_, sizeof keys_ahead_, error);
      if (got < 0 && error == EINTR) {
        // A warning was written across the line: show it again below.
        show_line();
        continue;
      }
      if (got < 0) return -1;
      if (got == 0) {
        // The terminal went away: a line never ended by Enter was never
        // given, as the kernel would not have given it.
        ended_ = true;
        length_ = 0;
        return 0;
      }
      ahead_next_ = 0;
      ahead_end_ = static_cast<std::size_t>(got);
    }
    while (ahead_next_ < ahead_end_ && !finished_ && !ended_)
      take(static_cast<unsigned char>(keys_ahead_[ahead_next_++]));
  }
  // With `size` 4, "abcdef\n" goes out as 4 bytes, then 3; only then is the line cleared for
  // typing.
  const std::size_t n = std::min(size, length_ - handed_);
  std::memcpy(buffer, line_ + handed_, n);
  handed_ += n;
  if (handed_ == length_) {
    length_ = handed_ = 0;
    finished_ = false;
  }
  return static_cast<long>(n);
}

void line_editor::take(unsigned char key) {
  if (refuse_trail_) {
    refuse_trail_ = false;
    if (is_trail(key)) return;
  }
  // No check for room: the lead byte was accepted only with space for two.
  if (lead_waiting_ && is_trail(key)) {
    line_[length_++] = static_cast<char>(key);
    lead_waiting_ = false;
    echo(line_ + length_ - 2, 2);
    return;
  }
  switch (key) {
    case backspace:
    case erase_key:
      erase_last();
      return;
    case kill_key:
      erase_line();
      return;
    case end_key:
      if (length_ == 0) ended_ = true;
      return;
    default:
      break;
  }
  // A lead byte that no trail followed is shown by itself after all.
  if (lead_waiting_) {
    echo(line_ + length_ - 1, 1);
    lead_waiting_ = false;
  }
  if (key == '\n') {
    line_[length_++] = '\n';
    finished_ = true;
    echo("\n", 1);
    return;
  }
  // The last byte of the line is kept for its line break.
  const std::size_t needed = is_lead(key) ? 2 : 1;
  // With capacity 8, a GBK character still fits after "abcde" (5 + 2 = 7) but not after "abcdef",
  // where a single byte does.
  if (length_ + needed > capacity_ - 1) {
    echo("\a", 1);
    refuse_trail_ = is_lead(key);
    return;
  }
  line_[length_++] = static_cast<char>(key);
  if (is_lead(key))
    lead_waiting_ = true;
  else
    show_character(length_ - 1, 1);
}

std::size_t line_editor::character_size(std::size_t at) const {
  const auto c = static_cast<unsigned char>(line_[at]);
  if (is_lead(c) && at + 1 < length_ && is_trail(static_cast<unsigned char>(line_[at + 1])))
    return 2;
  return 1;
}

std::size_t line_editor::columns(std::size_t at, std::size_t size) const {
  if (size == 2) return 2;
  // A lead byte still waiting for its trail is not on the screen yet.
  if (lead_waiting_ && at + 1 == length_) return 0;
  return is_control(static_cast<unsigned char>(line_[at])) ? 2 : 1;
}

void line_editor::erase_last() {
  if (length_ == 0) return;
  std::size_t start = 0;
  // Walks from the front, as a trail byte can look like a lead: for D5 C5 C8 FD `start` goes 0, 2,
  // and two bytes remain.
  for (std::size_t at = 0; at < length_; at += character_size(at)) start = at;
  // Must precede the two resets below, since columns() reads both to give 0 for a lead byte not
  // yet echoed.
  erase_columns(columns(start, length_ - start));
  length_ = start;
  lead_waiting_ = false;
}

void line_editor::erase_line() {
  std::size_t total = 0;
  for (std::size_t at = 0, size; at < length_; at += size) {
    size = character_size(at);
    total += columns(at, size);
  }
  erase_columns(total);
  length_ = 0;
  lead_waiting_ = false;
}

void line_editor::erase_columns(std::size_t count) {
  // Back over the columns, blank them, and back again.
  static constexpr char backs[] = "\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b";
  static constexpr char blanks[] = "                ";
  // Leaves out the zero byte; both strings need this length. A count of 20 goes out as 16 and 4.
  constexpr std::size_t piece = sizeof backs - 1;
  for (const char* run : {backs, blanks, backs})
    for (std::size_t left = count; left > 0; left -= std::min(left, piece))
      echo(run, std::min(left, piece));
}

void line_editor::show_line() {
  for (std::size_t at = 0, size; at < length_; at += size) {
    size = character_size(at);
    // A waiting lead byte is skipped here, because take() echoes it together with its trail.
    if (columns(at, size) > 0) show_character(at, size);
  }
}

void line_editor::show_character(std::size_t at, std::size_t size) {
  const auto c = static_cast<unsigned char>(line_[at]);
  if (size == 1 && is_control(c)) {
    // Esc, 0x1B, gives 0x5B, which is '['.
    const char caret[2] = {'^', static_cast<char>(c + 0x40)};
    echo(caret, 2);
    return;
  }
  echo(line_ + at, size);
}

void line_editor::echo(const char* data, std::size_t size) {
  if (echo_.write != nullptr) echo_.write(echo_.context, data, size);
}

}  // namespace quillmark
