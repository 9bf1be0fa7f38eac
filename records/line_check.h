// Judgements on record lines that the parse rule itself does not make: a
// line that is only white space, a typed line that is not a whole record, a
// line of the data file that the save would not write back as it stands,
// a data file that looks like UTF-8 rather than GBK, and the end-of-file
// byte of DOS. They only judge;
// the console decides what to say.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/student_table.h"

namespace quillmark {

// True when `text` is made only of white space (blank, tab, line feed, VT,
// FF, CR), or is empty: such a line makes no record.
bool is_blank_line(std::string_view text);

// What is wrong with a typed line, the first of these that applies.
enum class line_check {
  complete,         // a name, then two integers that fit in 32 signed bits
  bad_name,         // the first word holds a control byte or is not valid GBK
  not_three_words,  // not exactly three words, or the second or third is no integer
  out_of_range,     // an integer outside -2147483648 .. 2147483647
};

// Checks that `text` holds exactly three white-space-separated words: a
// name, valid GBK without control bytes (below 0x20, or 0x7F), checked whole
// before any cut; then two integers, an optional sign and decimal digits and
// nothing else.
line_check check_record_line(std::string_view text);

// True for a line, without its line break, that was meant to end a mode:
// the Esc key alone (the byte 0x1B), or "esc" in any mix of case other than
// "ESC" itself.
bool is_mistyped_esc(std::string_view line);

// True when `line` holds a full-width space (GBK A1 A1) or a full-width digit
// (A3 B0 to A3 B9), read character by character.
bool holds_full_width(std::string_view line);

// True when `name` holds a byte below 0x20 or the byte 0x7F, which would act
// on a terminal if shown as it is.
bool has_control_bytes(std::string_view name);

// True for a score a teacher gives: 0 to 100.
inline bool is_usual_score(std::int32_t score) { return score >= 0 && score <= 100; }

// True when `x` and `y` hold the same white-space-separated words, byte for
// byte; the white space between them does not count.
bool same_words(std::string_view x, std::string_view y);

// True when the line that the save writes for `s` has the same words as
// `line`, the text it was loaded from: the saved form is exactly three
// words, the name, the number and the score in decimal.
bool saves_as_written(std::string_view line, const student& s);

// Watches bytes go by, piece after piece, to tell whether all of them
// together are UTF-8 of the kind an editor writes for Chinese text.
class utf8_scan {
 public:
  void feed(std::string_view bytes);

  // True when every byte fed so far forms well-formed UTF-8, with no
  // sequence left unfinished, and at least one sequence of three or four
  // bytes (a byte-order mark counts) is among them. Plain ASCII is not.
  bool looks_like_utf8() const { return valid_ && pending_ == 0 && wide_; }

  // True once a byte was fed that no well-formed UTF-8 allows: no bytes fed
  // later can make it look like UTF-8 again.
  bool ruled_out() const { return !valid_; }

 private:
  bool valid_ = true;
  bool wide_ = false;          // a sequence of three or four bytes was seen
  int pending_ = 0;            // continuation bytes still due in this sequence
  unsigned char low_ = 0x80;   // the range the next continuation byte must be in
  unsigned char high_ = 0xBF;  // (narrower right after some lead bytes)
};

// Watches bytes go by, piece after piece, to tell whether all of them
// together are GBK as it is written: bytes below 0x80 alone, and pairs of a
// lead byte 0x81 to 0xFE and a second byte 0x40 to 0x7E or 0x80 to 0xFE.
class gbk_scan {
 public:
  void feed(std::string_view bytes);

  // True when every byte fed so far is part of a character, with no pair
  // left unfinished.
  bool is_valid() const { return valid_ && !pending_; }

 private:
  bool valid_ = true;
  bool pending_ = false;  // a lead byte waits for its second byte
};

// The byte that DOS tools write at a text file's end, and that text streams
// on Windows read as the end.
inline constexpr char end_of_file_byte = '\x1a';

// For the last bytes of a file, `last`, which begin a line when
// `starts_line`: how many of them are the end-of-file mark. The mark is a
// 0x1A that is the file's last byte, or the only byte of its last line
// ("\x1a\n", "\x1a\r\n"); 0 when there is none.
std::size_t end_mark_size(std::string_view last, bool starts_line);

}  // namespace quillmark
