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
using line = char[line_size];

// Reads one command line without its line break. Only the first 999 bytes
// are kept; the rest of a longer line is read and dropped, so it can never
// turn into further commands.
bool read_command_line(std::FILE* in, line& line_buffer);

// Reads one mode line: at most 999 bytes, the line break kept when it fits.
// A longer line comes back in pieces over successive reads.
bool read_mode_line(std::FILE* in, line& line_buffer);

// Reads one word as "%s" does: white space (line breaks included) is skipped,
// then every byte up to the next white space is consumed. The buffer keeps
// the first 999 bytes of the word; the white space after it stays unread.
bool read_word(std::FILE* in, line& line_buffer);

// Reads one number as "%d" does: white space is skipped, then an optional
// sign and decimal digits. Fails when there is no digit or the value does not
// fit in 32 signed bits; the byte that stopped the read stays unread.
bool read_number(std::FILE* in, std::int32_t& value);

// True when the buffer holds exactly `text`.
inline bool holds(const line& line_buffer, std::string_view text) {
  return std::string_view(line_buffer) == text;
}

}  // namespace quillmark
