#include "console/line_reads.h"

#include "records/number.h"

namespace quillmark {
namespace {

constexpr int line_capacity = line_size - 1;

// Reads the next byte that is not white space; EOF when there is none.
int skip_space(std::FILE* in) {
  int c;
  do c = getc_unlocked(in);
  while (is_space(c));
  return c;
}

// Gives back the byte that ended a formatted read, as scanf does.
void unread(int c, std::FILE* in) {
  if (c == EOF) return;
#if defined(__GLIBC__)
  // A change dialogue gives back four bytes, and ungetc takes the stream's
  // lock for each (1,435 instructions a dialogue with it, 1,315 without).
  // The byte just read is still in the buffer, behind the read pointer that
  // glibc's own getc_unlocked moves; stepping that pointer back is what
  // ungetc does then too. Should it not be there, ungetc does the work.
  if (in->_IO_read_ptr > in->_IO_read_base &&
      static_cast<unsigned char>(in->_IO_read_ptr[-1]) == c) {
    --in->_IO_read_ptr;
    return;
  }
#endif
  ungetc(c, in);
}

}  // namespace

bool read_command_line(std::FILE* in, shared_line& line_buffer) {
  int c = getc_unlocked(in);
  if (c == EOF) return false;
  int length = 0;
  for (; c != EOF && c != '\n'; c = getc_unlocked(in))
    if (length < line_capacity) line_buffer[length++] = static_cast<char>(c);
  line_buffer[length] = '\0';
  return true;
}

bool read_mode_line(std::FILE* in, shared_line& line_buffer, int* length_read) {
  int c = getc_unlocked(in);
  if (c == EOF) return false;
  int length = 0;
  for (;;) {
    line_buffer[length++] = static_cast<char>(c);
    if (c == '\n' || length == line_capacity) break;
    c = getc_unlocked(in);
    if (c == EOF) break;
  }
  line_buffer[length] = '\0';
  if (length_read != nullptr) *length_read = length;
  return true;
}

bool read_word(std::FILE* in, shared_line& line_buffer) {
  int c = skip_space(in);
  if (c == EOF) return false;
  int length = 0;
  for (; c != EOF && !is_space(c); c = getc_unlocked(in))
    if (length < line_capacity) line_buffer[length++] = static_cast<char>(c);
  unread(c, in);
  line_buffer[length] = '\0';
  return true;
}

number_read read_number(std::FILE* in, std::int32_t& value) {
  int c = skip_space(in);
  const bool negative = c == '-';
  if (c == '-' || c == '+') c = getc_unlocked(in);
  number_builder number(negative);
  bool digits = false;
  for (; is_digit(c); c = getc_unlocked(in), digits = true) number.add_digit(c);
  unread(c, in);
  if (number.result(value)) return number_read::read;
  // Digits that overflow fail even at the end of input; only a read that
  // found nothing to judge before the end has merely ended.
  return digits || c != EOF ? number_read::failed : number_read::ended;
}

}  // namespace quillmark
