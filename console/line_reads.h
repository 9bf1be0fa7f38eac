// The shared line buffer and the ways of reading the console into it.
// Every read that finds no more input returns false and leaves the buffer as
// it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace quillmark {

inline constexpr int line_size = 1000;

// One buffer for the whole run: each data-file line, each command line, each
// mode line and each name word replaces the one before.
using shared_line = char[line_size];

// Reads one command line without its line break. Only the first 999 bytes
// are kept; the rest of a longer line is read and dropped, so it can never
// turn into further commands.
bool read_command_line(std::FILE* in, shared_line& line_buffer);

// Reads the command lines that lie one after another at the front of what
// the stream has already read, as that many calls of read_command_line
// would, up to the first line that starts with a byte from `first` to `last`
// (both below 0x80), and returns how many it read; the buffer then holds the
// last of them. Stops short, leaving the rest to read_command_line, at a
// line of more than 63 bytes before its break and within 64 bytes of the end
// of what was read ahead, so it never waits for input. Returns 0 where the
// stream's buffer cannot be looked into.
int read_plain_command_lines(std::FILE* in, shared_line& line_buffer, char first, char last);

// Reads one mode line: at most 999 bytes, the line break kept when it fits.
// A longer line comes back in pieces over successive reads. When `length` is
// given it receives the piece's length, which counts any zero bytes in it.
bool read_mode_line(std::FILE* in, shared_line& line_buffer, int* length = nullptr);

// Reads one word as "%s" does: white space (line breaks included) is skipped,
// then every byte up to the next white space is consumed. The buffer keeps
// the first 999 bytes of the word; the white space after it stays unread.
bool read_word(std::FILE* in, shared_line& line_buffer);

// How a read of a number ended.
enum class number_read {
  read,    // the value is stored
  failed,  // a byte that cannot start or continue it, or a value beyond 32 bits
  ended,   // the input ended with no digit: only white space, or a sign
};

// Reads one number as "%d" does: white space is skipped, then an optional
// sign and decimal digits. Stores the value only when there was a digit and
// it fits in 32 signed bits; the byte that stopped the read stays unread.
number_read read_number(std::FILE* in, std::int32_t& value);

// True when the buffer holds exactly `text`, which has no zero byte. It
// looks at no more than the first text.size() + 1 bytes, where measuring the
// line first would read all of it.
inline bool holds(const shared_line& line_buffer, std::string_view text) {
  if (text.size() >= line_size) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (line_buffer[i] != text[i]) return false;
  return line_buffer[text.size()] == '\0';
}

}  // namespace quillmark
