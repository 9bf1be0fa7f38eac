// The program's own editing of a line typed at a terminal, where the kernel
// would erase GBK text by the wrong rules: keys come in raw, the line is
// echoed as it is typed, and only a line ended by Enter is handed on.
#pragma once

#include <cstddef>

#include "records/bytes.h"

namespace quillmark {

// The keys, at most `capacity` - 1 bytes of a line and its line break:
// - a printable byte or a GBK character (a lead byte 0x81-0xFE and a trail
//   byte 0x40-0xFE) goes into the line and is echoed as it is;
// - Backspace (DEL or ^H) erases the last whole character, on the screen as
//   many columns as it took;
// - Ctrl-U erases the line; Enter (a line break) ends it;
// - Ctrl-D on an empty line is the end of input, and elsewhere does nothing;
// - any other control byte (Esc, Tab) goes into the line and is echoed in
//   caret form ("^["), two columns, so the screen shows that it is there.
// A key that finds the line full is refused with a bell. After a read of the
// keys fails with EINTR, the line typed so far is shown again.
class line_editor {
 public:
  // `echo.write` null: nothing is echoed. `line` of `capacity` bytes belongs
  // to the caller. REQUIRES: capacity >= 3.
  line_editor(byte_source keys, byte_sink echo, char* line, std::size_t capacity);
  line_editor(const line_editor&) = delete;
  line_editor& operator=(const line_editor&) = delete;

  // Where the echo goes from now on.
  void set_echo(byte_sink echo) { echo_ = echo; }

  // The edited lines as a byte source.
  byte_source source() { return {read_lines, this}; }

  // Hands out at most `size` bytes of the next finished line (its line break
  // included), editing one first when none is waiting. 0 at the end of
  // input; -1 with `error` set when a read of the keys failed.
  long read(char* buffer, std::size_t size, int& error);

  // Whether the line being typed holds anything.
  bool line_open() const { return length_ > 0 && !finished_; }

 private:
  static long read_lines(void* editor, char* buffer, std::size_t size, int& error);

  void take(unsigned char key);
  // The size of the character at `at`: a lead byte takes a trail after it.
  std::size_t character_size(std::size_t at) const;
  // How many columns the character at `at` of `size` bytes takes on screen.
  std::size_t columns(std::size_t at, std::size_t size) const;
  void erase_last();
  void erase_line();
  void erase_columns(std::size_t count);
  // Echoes the line again, or one character of it as it shows.
  void show_line();
  void show_character(std::size_t at, std::size_t size);
  void echo(const char* data, std::size_t size);

  byte_source keys_;
  byte_sink echo_;
  char* line_;
  std::size_t capacity_;
  std::size_t length_ = 0;
  std::size_t handed_ = 0;  // bytes of a finished line already handed out
  bool finished_ = false;
  bool ended_ = false;
  // The last byte in the line is a lead byte still waiting for its trail;
  // its echo waits too, so the terminal never holds half a character.
  bool lead_waiting_ = false;
  // The key after a refused lead byte is its trail, refused with it.
  bool refuse_trail_ = false;
  // Keys read and not yet taken: a paste or a fast typist gives several.
  char keys_ahead_[256];
  std::size_t ahead_next_ = 0;
  std::size_t ahead_end_ = 0;
};

}  // namespace quillmark
