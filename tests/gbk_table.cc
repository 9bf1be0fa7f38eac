// GBK from UTF-8 by the table that tests/gbk-table made from the test
// sources, for a cross build whose C library has no GBK module for iconv.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/gbk.h"
#include "tests/gbk_table.h"

namespace quillmark::testing {
namespace {

[[noreturn]] void no_gbk_form(std::string_view utf8) {
  std::fprintf(stderr, "no GBK form for: %.*s\n", static_cast<int>(utf8.size()), utf8.data());
  std::abort();
}

}  // namespace

std::string gbk(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) no_gbk_form(utf8);
    unsigned code_point = lead & (0x7Fu >> length);
    for (int k = 1; k < length; ++k)
      code_point = code_point << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    const gbk_character* end = gbk_characters + gbk_character_count;
    const gbk_character* found = std::lower_bound(
        gbk_characters, end, code_point,
        [](const gbk_character& c, unsigned point) { return c.code_point < point; });
    if (found == end || found->code_point != code_point) no_gbk_form(utf8);
    out += found->bytes;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

}  // namespace quillmark::testing
