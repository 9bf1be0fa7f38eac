// Writing the console's texts: whole texts, quoted input, and numbers
// formatted by hand as printf formats them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/streams.h"

namespace quillmark {

// Writes the bytes of `text` as they are.
inline void put(output_stream& out, std::string_view text) { out.put(text); }

// Writes `text` the way a message quotes input: without a final line break,
// and each byte below 0x20 and the byte 0x7F as a backslash, x and two
// lower-case hex digits, so that an Esc or a CR typed by mistake shows, and
// does not act on the terminal.
void put_quoted(output_stream& out, std::string_view text);

// "%d" of `value`.
void put_number(output_stream& out, std::int32_t value);

// Bytes that format_fixed3 may write: a sign, the sixteen digits of a value
// below 2^53, a point and three decimals.
inline constexpr int fixed3_text_size = 21;

// Writes "%.3f" of `value` at `p`, rounded as printf rounds it (to the
// nearest, a tie to even, from the double's exact value), and returns the end
// of what it wrote. REQUIRES: |value| < 2^53 and room for fixed3_text_size
// bytes at `p`.
char* format_fixed3(char* p, double value);

}  // namespace quillmark
