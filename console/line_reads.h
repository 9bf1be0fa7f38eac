// The ways of reading the console into the class book's line buffer. Every
// read that finds no more input returns false and leaves the buffer as it
// was.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/streams.h"
#include "records/class_book.h"
#include "records/number.h"

namespace quillmark {

// The bytes of a line that the line buffer keeps, before its zero byte.
inline constexpr std::size_t kept_line_size = line_size - 1;

// read_command_line for a line that is not whole in the bytes read ahead.
bool read_command_line_across(input_stream& in, shared_line& line_buffer);

// Marks the first line break among the eight bytes of `word`, in memory
// order, with 0x80 in its byte; no mark when there is none. Where the low
// byte comes first, a borrow can mark bytes after the first line break too,
// which the search never looks at; otherwise every byte is tested apart,
// with no carry from byte to byte.
constexpr std::uint64_t line_breaks(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101'0101'0101'0101;
  constexpr std::uint64_t high = 0x8080'8080'8080'8080;
  const std::uint64_t x = word ^ (ones * '\n');  // a line break becomes zero
  if constexpr (std::endian::native == std::endian::little) {
    return (x - ones) & ~x & high;
  } else {
    return ~(((x & ~high) + ~high) | x | ~high);
  }
}

// Where the first byte that `marks` marks lies in its word in memory.
// REQUIRES: marks != 0.
inline std::size_t first_marked(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little)
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  else
    return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
}

// Reads one command line without its line break. Only the first 999 bytes
// are kept; the rest of a longer line is read and dropped, so it can never
// turn into further commands. A short line that lies whole in the bytes read
// ahead, as most do, is copied here as it is looked for: no call, and no
// refill to check. A line of less than 16 bytes is found a word at a time,
// and its 16 bytes copied whole; the bytes behind its zero byte in the
// buffer are then the next ones read ahead.
inline bool read_command_line(input_stream& in, shared_line& line_buffer) {
  const std::string_view ahead = in.ahead();
  if (ahead.size() >= 16) {
    std::uint64_t words[2];
    std::memcpy(words, ahead.data(), sizeof words);
    std::memcpy(line_buffer, words, sizeof words);
    std::size_t end = 0;
    if (const std::uint64_t marks = line_breaks(words[0]); marks != 0) {
      end = first_marked(marks);
    } else if (const std::uint64_t later = line_breaks(words[1]); later != 0) {
      end = 8 + first_marked(later);
    }
    if (end != 0 || ahead[0] == '\n') {
      line_buffer[end] = '\0';
      in.consume(end + 1);
      return true;
    }
  }
  const std::size_t size = ahead.size() < kept_line_size ? ahead.size() : kept_line_size;
  for (std::size_t i = 0; i < size; ++i) {
    if (ahead[i] == '\n') {
      line_buffer[i] = '\0';
      in.consume(i + 1);
      return true;
    }
    line_buffer[i] = ahead[i];
  }
  return read_command_line_across(in, line_buffer);
}

// read_mode_line for a line that is not whole in the bytes read ahead.
bool read_mode_line_across(input_stream& in, shared_line& line_buffer, int* length);

// Reads one mode line: at most 999 bytes, the line break kept when it fits.
// A longer line comes back in pieces over successive reads. When `length` is
// given it receives the piece's length, which counts any zero bytes in it.
// A line whole in the bytes read ahead is copied here as it is looked for,
// as read_command_line does.
inline bool read_mode_line(input_stream& in, shared_line& line_buffer, int* length = nullptr) {
  const std::string_view ahead = in.ahead();
  const std::size_t size = ahead.size() < kept_line_size ? ahead.size() : kept_line_size;
  for (std::size_t i = 0; i < size; ++i) {
    line_buffer[i] = ahead[i];
    if (ahead[i] == '\n') {
      line_buffer[i + 1] = '\0';
      in.consume(i + 1);
      if (length != nullptr) *length = static_cast<int>(i + 1);
      return true;
    }
  }
  return read_mode_line_across(in, line_buffer, length);
}

// Reads one word as "%s" does: white space (line breaks included) is skipped,
// then every byte up to the next white space is consumed. The buffer keeps
// the first 999 bytes of the word; the white space after it stays unread.
bool read_word(input_stream& in, shared_line& line_buffer);

// How a read of a number ended.
enum class number_read {
  read,    // the value is stored
  failed,  // a byte that cannot start or continue it, or a value beyond 32 bits
  ended,   // the input ended with no digit: only white space, or a sign
};

// Reads one number as "%d" does: white space is skipped, then an optional
// sign and decimal digits. Stores the value only when there was a digit and
// it fits in 32 signed bits, and then its form when `form` is given; the
// byte that stopped the read stays unread.
number_read read_number(input_stream& in, std::int32_t& value, number_form* form = nullptr);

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
