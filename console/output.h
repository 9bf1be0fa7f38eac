// Writing the console's texts: whole texts, quoted input, and output that
// is put together in a buffer of fixed size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/streams.h"
#include "records/student_table.h"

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

// A buffer of fixed size, filled from the front. Every append checks the room
// left, so a longer format can never run past the end: an append that does
// not fit is dropped whole and remembered in overflowed().
class text_buffer {
 public:
  text_buffer(char* begin, char* end) : begin_(begin), p_(begin), end_(end) {}

  void append(std::string_view text);
  void append(char c) { append(std::string_view(&c, 1)); }
  // "%d" of `value`.
  void append_number(std::int32_t value);
  // The record text "%s %d %d", with no line break.
  void append_record(const student& s);
  // "%.3f" of `value`.
  void append_fixed3(double value);
  // "%.3f" of `value` converted to double, which is exact: "%d" and ".000".
  void append_integer_fixed3(std::int32_t value);

  std::string_view text() const { return {begin_, static_cast<std::size_t>(p_ - begin_)}; }
  char* end() const { return p_; }
  bool overflowed() const { return overflowed_; }

 private:
  // True when `size` more bytes fit; otherwise notes the overflow.
  bool room_for(std::size_t size);

  char* begin_;
  char* p_;  // the end of what was written so far
  char* end_;
  bool overflowed_ = false;
};

}  // namespace quillmark
