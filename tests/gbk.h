// Test helpers: GBK bytes made independently of the program's own texts.
#pragma once

#include <string>
#include <string_view>

namespace quillmark::testing {

// Converts UTF-8 text to GBK with the C library's iconv; aborts the test
// program if the text has no GBK form.
std::string gbk(std::string_view utf8);

// The menu's six lines, in GBK.
std::string menu_lines();

// The load message and the save confirmation, each a line in GBK.
std::string load_done();
std::string saved();

// What --help prints, in GBK but for its last, ASCII line.
std::string usage();

}  // namespace quillmark::testing
