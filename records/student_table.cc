#include "records/student_table.h"

#include <cstring>

#include "records/number.h"

namespace quillmark {
namespace {

// A byte from 0x81 to 0xFE starts a two-byte GBK character.
bool is_gbk_lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Length of the longest prefix of `word` (of `length` bytes) that fits in
// `capacity` bytes; a word that must be cut is not cut inside a two-byte
// character. A word that fits is kept whole, byte for byte.
int gbk_prefix(const char* word, int length, int capacity) {
  if (length <= capacity) return length;
  int kept = 0;
  for (;;) {
    const int width = is_gbk_lead(static_cast<unsigned char>(word[kept])) ? 2 : 1;
    if (kept + width > capacity) return kept;
    kept += width;
  }
}

// Reads one "%d" field from *p, advancing past what the conversion consumed.
bool parse_number(const char*& p, std::int32_t& field) {
  while (is_space(static_cast<unsigned char>(*p))) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  number_builder number(negative);
  while (is_digit(*p)) number.add_digit(*p++);
  return number.result(field);
}

}  // namespace

bool parse_record(const char* line, student& s) {
  const char* p = line;
  while (is_space(static_cast<unsigned char>(*p))) ++p;
  if (*p == '\0') return false;
  const char* word = p;
  while (*p != '\0' && !is_space(static_cast<unsigned char>(*p))) ++p;
  const int length = static_cast<int>(p - word);
  const int kept = gbk_prefix(word, length, name_capacity);
  std::memset(s.name, 0, sizeof s.name);
  std::memcpy(s.name, word, static_cast<std::size_t>(kept));
  if (parse_number(p, s.number)) parse_number(p, s.score);
  return kept < length;
}

}  // namespace quillmark
