#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/line_reads.h"

namespace quillmark {
namespace {

TEST(Holds, IsTrueOnlyForTheWholeLine) {
  const struct {
    std::string buffer;  // up to the zero byte
    bool holds_esc_line;
  } cases[] = {
      {"ESC\n", true},   {"ESC", false},
      {"ESC\nX", false}, {"ESC \n", false},
      {"esc\n", false},  {"ES\n", false},
      {"", false},       {"\n", false},
      {"XESC\n", false}, {std::string(998, 'E') + "\n", false},
  };
  for (const auto& c : cases) {
    shared_line buffer;
    // Whatever lies after the zero byte must not count.
    std::memset(buffer, 'E', sizeof buffer);
    std::memcpy(buffer, c.buffer.c_str(), c.buffer.size() + 1);
    EXPECT_EQ(holds(buffer, "ESC\n"), c.holds_esc_line) << c.buffer;
  }
}

TEST(Holds, ReadsNoFurtherThanTheTextAndItsEnd) {
  // A full buffer: 999 bytes and the zero byte at the very end.
  shared_line buffer;
  std::memset(buffer, 'A', sizeof buffer - 1);
  buffer[sizeof buffer - 1] = '\0';
  EXPECT_FALSE(holds(buffer, "AAA"));
  EXPECT_TRUE(holds(buffer, std::string(line_size - 1, 'A')));
  EXPECT_FALSE(holds(buffer, std::string(line_size, 'A')));
}

}  // namespace
}  // namespace quillmark
