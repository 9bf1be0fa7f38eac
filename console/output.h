// Writing the console's texts: whole texts straight to a stream, and output
// that is put together in memory first and written in one call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "records/student_table.h"

namespace quillmark {

// Writes the bytes of `text` as they are.
inline void put(std::FILE* out, std::string_view text) {
#if defined(__GLIBC__)
  // Most texts are a prompt or the menu, put once per line typed, and the
  // call into fwrite cost four times the copy of the bytes (a session of
  // command lines: 209 instructions a line with the call, 114 without).
  // While the text fits in the room left in the stream's buffer it is copied
  // there, through the two pointers that glibc's own putc_unlocked uses.
  // glibc leaves no room between them on a stream that is unbuffered or
  // line buffered, or has no buffer yet, so those still go through fwrite
  // and flush as they should.
  const std::ptrdiff_t room = out->_IO_write_end - out->_IO_write_ptr;
  if (static_cast<std::ptrdiff_t>(text.size()) < room) {
    std::memcpy(out->_IO_write_ptr, text.data(), text.size());
    out->_IO_write_ptr += text.size();
    return;
  }
#endif
  fwrite_unlocked(text.data(), 1, text.size(), out);
}

// Writes `text` `count` times over, as that many calls of put.
inline void put_repeated(std::FILE* out, std::string_view text, int count) {
  for (; count > 0; --count) {
#if defined(__GLIBC__)
    // With the stream's pointer in a register while the buffer has room:
    // stored back after each copy, every copy waited for the one before.
    char* p = out->_IO_write_ptr;
    char* const end = out->_IO_write_end;
    for (; count > 0 && static_cast<std::ptrdiff_t>(text.size()) < end - p; --count) {
      std::memcpy(p, text.data(), text.size());
      p += text.size();
    }
    out->_IO_write_ptr = p;
    if (count == 0) break;
#endif
    // The buffer is full, or put takes another way.
    put(out, text);
  }
}

// Writes `text` the way a message quotes input: without a final line break,
// and each byte below 0x20 and the byte 0x7F as a backslash, x and two
// lower-case hex digits, so that an Esc or a CR typed by mistake shows, and
// does not act on the terminal.
void put_quoted(std::FILE* out, std::string_view text);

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
