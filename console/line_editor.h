// The program's own editing of a line typed at a terminal, where the kernel
// would erase GBK text by the wrong rules: keys come in raw, the line is
// drawn as it is edited, and only a line ended by Enter is handed on.
#pragma once

#include <cstddef>

#include "records/bytes.h"

namespace quillmark {

// The terminal as the editor sees it: its keys, and its width.
struct key_source {
  // Reads keys as byte_source::read does. With `soon` it waits about 50 ms
  // at most, and returns -1 with EAGAIN when no key came by then.
  long (*read)(void* context, char* buffer, std::size_t size, bool soon, int& error);
  // The terminal's width in columns now; 0 when it is not known.
  std::size_t (*columns)(void* context);
  void* context;
};

// The keys, at most `capacity` - 1 bytes of a line and its line break:
// - a printable byte or a GBK character (a lead byte 0x81-0xFE and a trail
//   byte 0x40-0xFE) goes in at the cursor; a lead byte that no trail byte
//   follows, and a byte 0x80 or 0xFF, is dropped with a bell;
// - Left and Right move by a whole character, Home and End (and Ctrl-A and
//   Ctrl-E) to either end of the line;
// - Backspace (DEL or ^H) erases the character before the cursor, Delete
//   the one under it, Ctrl-W the word before it, Ctrl-K the rest of the
//   line and Ctrl-U the whole line;
// - Up and Down recall the lines entered earlier (history below); Down past
//   the newest gives back the line that was being typed;
// - Enter (a line break) ends the line, also one inside pasted text, whose
//   later lines are the later lines read;
// - Ctrl-D on an empty line is the end of input, and elsewhere does nothing;
// - a CSI or SS3 sequence of no meaning here is dropped whole with a bell;
//   Esc alone, or followed by a byte that starts no sequence, goes in as
//   itself, and so does any other control byte (Tab): shown in caret form
//   ("^["), two columns, so that the screen shows it is there.
// A key that finds the line full is refused with a bell, once a line for
// pasted text. A line wider than the terminal is drawn over several rows,
// and redrawn from where it changed with cursor movements, never with a
// Backspace across a row. After a read of the keys fails with EINTR, the
// line typed so far is drawn again below.
class line_editor {
 public:
  // The lines kept for Up and Down: the non-empty ones, a line equal to the
  // one before it once, the newest last. In memory only.
  static constexpr std::size_t history_size = 100;
  static constexpr std::size_t longest_line = 1024;

  // `echo.write` null: nothing is drawn. `line` of `capacity` bytes belongs
  // to the caller. REQUIRES: 3 <= capacity <= longest_line.
  line_editor(key_source keys, byte_sink echo, char* line, std::size_t capacity);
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
  // Where a character stands on the screen, from the line's first row.
  struct place {
    std::size_t row;
    std::size_t column;
  };
  enum class sequence { none, escape, csi, ss3 };

  static long read_lines(void* editor, char* buffer, std::size_t size, int& error);

  void take(unsigned char key);
  void take_sequence(unsigned char key);
  void take_csi_final(unsigned char final_byte);
  void take_ss3(unsigned char key);
  void take_character(const char* bytes, std::size_t size);
  void take_control(unsigned char key);
  void finish_line();

  std::size_t character_size(std::size_t at) const;
  std::size_t columns(std::size_t at) const;
  std::size_t previous(std::size_t at) const;
  // Where the characters before `at` end, and where the cursor stands when
  // it is before the character at `at`.
  place end_of(std::size_t at) const;
  place place_of(std::size_t at) const;

  void insert(const char* bytes, std::size_t size);
  void erase(std::size_t from, std::size_t to);
  void move_to(std::size_t at);
  void recall(std::size_t back);
  void remember();

  // The whole line again from its first row, or from the character at
  // `at` on, the cursor put where it is.
  void redraw();
  void redraw_from(std::size_t at);
  // The line drawn again from the start of the cursor's row.
  void draw_again_below();
  // Draws the characters from `from` to the end, from where they start.
  void draw_from(std::size_t from);
  void move_cursor(place to);
  void show_character(std::size_t at);
  void echo(const char* data, std::size_t size);
  void echo_move(std::size_t count, char direction);
  void bell();

  key_source keys_;
  byte_sink echo_;
  char* line_;
  std::size_t capacity_;
  std::size_t length_ = 0;
  std::size_t cursor_ = 0;  // where in the line the next key goes
  std::size_t handed_ = 0;  // bytes of a finished line already handed out
  bool finished_ = false;
  bool ended_ = false;
  // A lead byte waiting for its trail byte: it is shown only with it.
  int lead_ = -1;
  // An escape sequence under way, and the parameters of a CSI.
  sequence sequence_ = sequence::none;
  char parameters_[8];
  std::size_t parameters_size_ = 0;
  bool parameters_long_ = false;
  // Between the terminal's marks around pasted text; whether the current
  // line already rang for keys beyond its end.
  bool pasting_ = false;
  bool rang_full_ = false;
  // Where the cursor stands on the screen, from the line's first row, and
  // the terminal's width the line was drawn at (0 before the first keys).
  place shown_ = {0, 0};
  std::size_t width_ = 0;

  // The history, a ring of lines; `browsing_` lines back from the line
  // being typed, which waits in `typed_` meanwhile.
  char history_[history_size][longest_line];
  std::size_t history_length_[history_size] = {};
  std::size_t history_count_ = 0;
  std::size_t history_next_ = 0;  // the slot the next line goes into
  std::size_t browsing_ = 0;
  char typed_[longest_line];
  std::size_t typed_length_ = 0;

  // Keys read and not yet taken: a paste or a fast typist gives several.
  char keys_ahead_[256];
  std::size_t ahead_next_ = 0;
  std::size_t ahead_end_ = 0;
};

}  // namespace quillmark
