#include "records/line_check.h"

#include <cstdint>

#include "records/number.h"
#include "records/record_format.h"

namespace quillmark {
namespace {

bool is_space_byte(char c) { return is_space(static_cast<unsigned char>(c)); }

// Takes the next white-space-separated word off the front of `rest`; an
// empty result means there is none.
std::string_view next_word(std::string_view& rest) {
  std::size_t begin = 0;
  while (begin < rest.size() && is_space_byte(rest[begin])) ++begin;
  std::size_t end = begin;
  while (end < rest.size() && !is_space_byte(rest[end])) ++end;
  // Not substr: its range check can throw, which would tie the program to
  // the C++ runtime library.
  const std::string_view word(rest.data() + begin, end - begin);
  rest.remove_prefix(end);
  return word;
}

// A name, read from its first byte: a byte below 0x80 is one character and
// must not be a control byte; a byte 0x81 to 0xFE starts a two-byte
// character whose second byte is 0x40 to 0x7E or 0x80 to 0xFE; 0x80 and
// 0xFF start none.
bool is_valid_name(std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F) return false;
      continue;
    }
    if (c == 0x80 || c == 0xFF || ++i == word.size()) return false;
    const auto trail = static_cast<unsigned char>(word[i]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
  }
  return true;
}

// An optional sign and at least one decimal digit, nothing else.
bool is_integer(std::string_view word) {
  if (!word.empty() && (word[0] == '-' || word[0] == '+')) word.remove_prefix(1);
  if (word.empty()) return false;
  for (const char c : word)
    if (!is_digit(c)) return false;
  return true;
}

// REQUIRES: is_integer(word).
bool fits_in_32_bits(std::string_view word) {
  number_builder number(word[0] == '-');
  for (const char c : word)
    if (is_digit(c)) number.add_digit(c);
  std::int32_t value;
  return number.result(value);
}

}  // namespace

bool is_blank_line(std::string_view text) {
  for (const char c : text)
    if (!is_space_byte(c)) return false;
  return true;
}

line_check check_record_line(std::string_view text) {
  const std::string_view name = next_word(text);
  if (!is_valid_name(name)) return line_check::bad_name;
  const std::string_view number = next_word(text);
  const std::string_view score = next_word(text);
  if (name.empty() || !is_integer(number) || !is_integer(score) || !next_word(text).empty())
    return line_check::not_three_words;
  if (!fits_in_32_bits(number) || !fits_in_32_bits(score)) return line_check::out_of_range;
  return line_check::complete;
}

bool has_control_bytes(std::string_view name) {
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

bool is_mistyped_esc(std::string_view line) {
  if (line == "\x1b") return true;
  if (line.size() != 3 || line == "ESC") return false;
  for (std::size_t i = 0; i < 3; ++i)
    if ((line[i] | 0x20) != "esc"[i]) return false;
  return true;
}

bool holds_full_width(std::string_view line) {
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead < 0x81 || lead > 0xFE) continue;
    const auto trail = static_cast<unsigned char>(line[++i]);
    if ((lead == 0xA1 && trail == 0xA1) || (lead == 0xA3 && trail >= 0xB0 && trail <= 0xB9))
      return true;
  }
  return false;
}

bool same_words(std::string_view x, std::string_view y) {
  for (;;) {
    const std::string_view x_word = next_word(x);
    const std::string_view y_word = next_word(y);
    if (x_word != y_word) return false;
    if (x_word.empty()) return true;
  }
}

bool saves_as_written(std::string_view line, const student& s) {
  char saved[record_text_size];
  const char* end = format_record(saved, saved + sizeof saved, s);
  return same_words(line, std::string_view(saved, static_cast<std::size_t>(end - saved)));
}

void utf8_scan::feed(std::string_view bytes) {
  for (const char byte : bytes) {
    if (!valid_) return;
    const auto c = static_cast<unsigned char>(byte);
    if (pending_ > 0) {
      valid_ = c >= low_ && c <= high_;
      --pending_;
      low_ = 0x80;
      high_ = 0xBF;
      continue;
    }
    if (c < 0x80) continue;
    // The lead bytes and the range of the byte after them, so that no
    // over-long form, surrogate or value beyond U+10FFFF passes.
    if (c >= 0xC2 && c <= 0xDF) {
      pending_ = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      pending_ = 2;
      if (c == 0xE0) low_ = 0xA0;
      if (c == 0xED) high_ = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      pending_ = 3;
      if (c == 0xF0) low_ = 0x90;
      if (c == 0xF4) high_ = 0x8F;
    } else {
      valid_ = false;
    }
    if (pending_ >= 2) wide_ = true;
  }
}

void gbk_scan::feed(std::string_view bytes) {
  for (const char byte : bytes) {
    if (!valid_) return;
    const auto c = static_cast<unsigned char>(byte);
    if (pending_) {
      valid_ = c >= 0x40 && c != 0x7F && c != 0xFF;
      pending_ = false;
    } else if (c >= 0x80) {
      valid_ = c != 0x80 && c != 0xFF;
      pending_ = true;
    }
  }
}

std::size_t end_mark_size(std::string_view last, bool starts_line) {
  if (!last.empty() && last.back() == end_of_file_byte) return 1;
  for (const std::string_view line : {std::string_view("\x1a\n"), std::string_view("\x1a\r\n")}) {
    if (!last.ends_with(line)) continue;
    const std::size_t before = last.size() - line.size();
    const bool begins = before == 0 ? starts_line : last[before - 1] == '\n';
    return begins ? line.size() : 0;
  }
  return 0;
}

}  // namespace quillmark
