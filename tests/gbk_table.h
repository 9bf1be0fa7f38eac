// The GBK form of the characters that the test sources use, made at build
// time by tests/gbk-table, for a C library without iconv's GBK module.
#pragma once

namespace quillmark::testing {

struct gbk_character {
  unsigned code_point;
  const char* bytes;  // one or two bytes
};

// Sorted by code point.
extern const gbk_character gbk_characters[];
extern const int gbk_character_count;

}  // namespace quillmark::testing
