#include "console/line_reads.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <string_view>

#include "records/number.h"

namespace quillmark {
namespace {

constexpr int line_capacity = line_size - 1;

// Reading from the stream's own buffer. The reads went byte by byte through
// getc_unlocked, which loads and stores the stream's read pointer for each
// byte, and every byte stored into the line buffer may alias the stream, so
// both pointers were reloaded after each one; a line's end, found after a
// varying number of bytes, was also a branch mispredicted on almost every
// line. The bytes that glibc has read ahead lie between the two pointers
// that its own getc_unlocked moves: a line is found there with memchr and
// copied in one piece, and a word or a number is read through local copies
// of the pointers. Only a refill calls into stdio, with getc_unlocked, so the
// stream reads, waits, and meets the end of input or a hangup exactly as
// before; without glibc every byte takes that way.
// Callgrind, per idle command line: 115 instructions byte by byte, 77 so;
// per change dialogue 1,568 and 1,461. A million idle lines into a file:
// 1.74 times the floor's time before, 1.38 after.

// The bytes that `in` has read ahead and not handed out yet.
std::string_view read_ahead([[maybe_unused]] std::FILE* in) {
#if defined(__GLIBC__)
  return {in->_IO_read_ptr, static_cast<std::size_t>(in->_IO_read_end - in->_IO_read_ptr)};
#else
  return {};
#endif
}

// Hands out the first `size` bytes of read_ahead(in).
void consume([[maybe_unused]] std::FILE* in, [[maybe_unused]] std::size_t size) {
#if defined(__GLIBC__)
  in->_IO_read_ptr += size;
#endif
}

#if defined(__SSE2__)
// The bytes of `bytes` from `low` to `high` as 0xFF, the others as 0. Both
// ends below 0x80: the bytes of a GBK character, below zero as signed bytes,
// are never among them.
__m128i bytes_between(__m128i bytes, char low, char high) {
  return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(low - 1))),
                       _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(high + 1))));
}
#endif

// When the first 16 bytes of `ahead` hold a line break, copies all 16 into
// `to` and returns the break's offset; otherwise returns -1 and copies
// nothing. Most lines typed are that short, and this takes them without a
// call and without a branch on their length, which memchr and a copy of
// varying length both take.
int short_line(std::string_view ahead, [[maybe_unused]] char* to) {
#if defined(__SSE2__)
  if (ahead.size() >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ahead.data()));
    const int breaks = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
    if (breaks != 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
      return __builtin_ctz(static_cast<unsigned>(breaks));
    }
  }
#endif
  return -1;
}

// The bytes of one stream one at a time, for the length of one read.
class byte_reader {
 public:
#if defined(__GLIBC__)
  explicit byte_reader(std::FILE* in) : in_(in), next_(in->_IO_read_ptr), end_(in->_IO_read_end) {}
#else
  explicit byte_reader(std::FILE* in) : in_(in) {}
#endif
  byte_reader(const byte_reader&) = delete;
  byte_reader& operator=(const byte_reader&) = delete;

  // The next byte, or EOF at the end of input.
  int get() {
#if defined(__GLIBC__)
    if (next_ < end_) return static_cast<unsigned char>(*next_++);
    in_->_IO_read_ptr = next_;
    const int c = getc_unlocked(in_);
    next_ = in_->_IO_read_ptr;
    end_ = in_->_IO_read_end;
    return c;
#else
    return getc_unlocked(in_);
#endif
  }

  // The next byte that is not white space; EOF when there is none.
  int get_past_space() {
    int c;
    do c = get();
    while (is_space(c));
    return c;
  }

  // Ends the read, giving back `c`, the byte that get() just returned, as
  // scanf gives back the byte that ends a formatted read.
  void finish(int c) {
#if defined(__GLIBC__)
    // The byte just read is still in the buffer, just behind the pointer,
    // where ungetc would find it too; should it not be, ungetc does the work.
    if (c != EOF && next_ > in_->_IO_read_base && static_cast<unsigned char>(next_[-1]) == c) {
      --next_;
      c = EOF;
    }
    in_->_IO_read_ptr = next_;
#endif
    if (c != EOF) ungetc(c, in_);
  }

 private:
  std::FILE* in_;
#if defined(__GLIBC__)
  char* next_;
  char* end_;
#endif
};

// The first byte from `p` on that is not white space, or `end`.
[[maybe_unused]] const char* past_space(const char* p, const char* end) {
  while (p < end && is_space(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// A word read straight from the bytes read ahead, the way read_short_number
// below reads a number: white space, then a word and the white space byte
// after it among the next 16 bytes, copied in one piece; false, with
// nothing handed out, when that is not all in the bytes read ahead.
// Callgrind, per change dialogue: 1,209 instructions with the byte-by-byte
// read of the name, 1,113 so.
bool read_short_word([[maybe_unused]] std::FILE* in, [[maybe_unused]] char* to) {
#if defined(__SSE2__)
  const std::string_view ahead = read_ahead(in);
  const char* const end = ahead.data() + ahead.size();
  const char* const p = past_space(ahead.data(), end);
  if (end - p < 16) return false;
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // ' ', and '\t' to '\r'; the bytes of a GBK character pass.
  const __m128i spaces =
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), bytes_between(bytes, '\t', '\r'));
  const int mask = _mm_movemask_epi8(spaces);
  if (mask == 0) return false;
  const int length = __builtin_ctz(static_cast<unsigned>(mask));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
  to[length] = '\0';
  consume(in, static_cast<std::size_t>(p + length - ahead.data()));
  return true;
#else
  return false;
#endif
}

// A number read straight from the bytes read ahead. The byte-by-byte read
// took some 130 instructions per number, with a branch per digit that
// took the other way at the end of each score of one, two or three. Here
// the digits are found among 16 bytes at once and their value is put
// together from one 8-byte word, with no branch on their count. Only what
// is certain to read the same as the byte-by-byte read is taken: white
// space, a sign and one to eight digits followed by a byte that is not one,
// all within the bytes read ahead; anything else returns false, having
// handed out nothing, and the byte-by-byte read takes it from the start.
// Callgrind, per change dialogue (three numbers): 1,336 instructions byte
// by byte, 1,209 so; with the word read above too, a hundred thousand
// dialogues took some 4% less time.
bool read_short_number([[maybe_unused]] std::FILE* in, [[maybe_unused]] std::int32_t& value) {
#if defined(__SSE2__)
  const std::string_view ahead = read_ahead(in);
  const char* const end = ahead.data() + ahead.size();
  const char* p = past_space(ahead.data(), end);
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  if (end - p < 16) return false;
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto mask = static_cast<unsigned>(_mm_movemask_epi8(bytes_between(bytes, '0', '9')));
  const int count = __builtin_ctz(~mask);
  if (count == 0 || count > 8) return false;
  // The digits, first one in the lowest byte, moved up so that the bytes
  // below them are leading zero digits; then pairs, fours and the eight are
  // combined.
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  word = (word - 0x3030303030303030u) << (8 * (8 - count));
  word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFu;
  word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFu;
  word = (word * 10000 + (word >> 32)) & 0xFFFFFFFFu;
  const auto magnitude = static_cast<std::int32_t>(word);
  value = negative ? -magnitude : magnitude;
  consume(in, static_cast<std::size_t>(p + count - ahead.data()));
  return true;
#else
  return false;
#endif
}

// The byte-by-byte reads, out of line: kept in the function that tries the
// short read first, their saved registers cost every call some fifteen
// instructions, also the calls that never come here.
[[gnu::noinline]] number_read read_long_number(std::FILE* stream, std::int32_t& value) {
  byte_reader in(stream);
  int c = in.get_past_space();
  const bool negative = c == '-';
  if (c == '-' || c == '+') c = in.get();
  number_builder number(negative);
  bool digits = false;
  for (; is_digit(c); c = in.get(), digits = true) number.add_digit(c);
  in.finish(c);
  if (number.result(value)) return number_read::read;
  // Digits that overflow fail even at the end of input; only a read that
  // found nothing to judge before the end has merely ended.
  return digits || c != EOF ? number_read::failed : number_read::ended;
}

[[gnu::noinline]] bool read_long_word(std::FILE* stream, shared_line& line_buffer) {
  byte_reader in(stream);
  int c = in.get_past_space();
  if (c == EOF) {
    in.finish(c);
    return false;
  }
  int length = 0;
  for (; c != EOF && !is_space(c); c = in.get())
    if (length < line_capacity) line_buffer[length++] = static_cast<char>(c);
  in.finish(c);
  line_buffer[length] = '\0';
  return true;
}

// The lines that short_line does not take: those of 16 bytes or more, and
// those that run past the bytes read ahead. Out of line for the reason given
// at read_long_number (a million idle command lines: 77 instructions a line
// with these inside the reads, 59 so).
[[gnu::noinline]] bool read_long_command_line(std::FILE* in, shared_line& line_buffer) {
  bool got = false;
  int length = 0;
  for (;;) {
    const std::string_view ahead = read_ahead(in);
    if (ahead.empty()) {
      const int c = getc_unlocked(in);
      if (c == EOF) break;
      got = true;
      if (c == '\n') break;
      if (length < line_capacity) line_buffer[length++] = static_cast<char>(c);
      continue;
    }
    got = true;
    const void* found = std::memchr(ahead.data(), '\n', ahead.size());
    const std::size_t size =
        found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - ahead.data())
                         : ahead.size();
    const std::size_t kept = std::min(size, static_cast<std::size_t>(line_capacity - length));
    std::memcpy(line_buffer + length, ahead.data(), kept);
    length += static_cast<int>(kept);
    consume(in, found != nullptr ? size + 1 : size);
    if (found != nullptr) break;
  }
  if (!got) return false;
  line_buffer[length] = '\0';
  return true;
}

[[gnu::noinline]] bool read_long_mode_line(std::FILE* in, shared_line& line_buffer,
                                           int* length_read) {
  int length = 0;
  bool line_end = false;
  while (!line_end && length < line_capacity) {
    const std::string_view ahead = read_ahead(in);
    if (ahead.empty()) {
      const int c = getc_unlocked(in);
      if (c == EOF) break;
      line_buffer[length++] = static_cast<char>(c);
      line_end = c == '\n';
      continue;
    }
    const std::size_t room =
        std::min(ahead.size(), static_cast<std::size_t>(line_capacity - length));
    const void* found = std::memchr(ahead.data(), '\n', room);
    const std::size_t size =
        found != nullptr
            ? static_cast<std::size_t>(static_cast<const char*>(found) - ahead.data()) + 1
            : room;
    std::memcpy(line_buffer + length, ahead.data(), size);
    length += static_cast<int>(size);
    consume(in, size);
    line_end = found != nullptr;
  }
  if (length == 0) return false;
  line_buffer[length] = '\0';
  if (length_read != nullptr) *length_read = length;
  return true;
}

#if defined(__SSE2__) && defined(__GLIBC__)
// The number of bits set in `bits`. __builtin_popcountll is a call into
// libgcc where the processor may lack the instruction, and that call would
// make the program need libgcc_s.
int bit_count(std::uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555u;
  bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((bits * 0x0101010101010101u) >> 56);
}

// Lines that start no command, one after another, as a script that types
// them or a stuck key sends them. Read one at a time, each line's read
// waited for the one before it: the read pointer went from the stream into a
// register and back, and the next bytes could only be loaded once the line
// break before them was found, some 17 cycles a line. Here 64 bytes are
// looked at in one step: the line breaks among them and the bytes that start
// a command each make a mask, the lines that start at a break and end before
// the first command are counted from the masks, and the only branches are
// one per 64 bytes and the one that ends the run. A million such lines into
// a file: 1.35 times the floor's time before, 1.20 after (bench/run).
// Out of line: the set-up of the masks cost every command line some thirty
// instructions, also the lines that start a mode and never come here.
[[gnu::noinline]] int take_plain_lines(std::FILE* in, std::string_view ahead,
                                       shared_line& line_buffer, char first, char last) {
  const char* next = ahead.data();  // the start of the first line not taken
  const char* const end = ahead.data() + ahead.size();
  const char* last_line = nullptr;  // the last line taken, and its length
  int last_size = 0;
  int count = 0;
  const __m128i line_break = _mm_set1_epi8('\n');
  while (end - next >= 64) {
    std::uint64_t breaks = 0;  // bit i: the byte at next + i
    std::uint64_t commands = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next + 16 * i));
      const auto is = [](__m128i bits) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(bits)));
      };
      breaks |= is(_mm_cmpeq_epi8(bytes, line_break)) << (16 * i);
      commands |= is(bytes_between(bytes, first, last)) << (16 * i);
    }
    // A line starts at `next` and after each break.
    const std::uint64_t stops = ((breaks << 1) | 1) & commands;
    // The breaks before the first line that starts a command.
    const std::uint64_t taken = stops != 0 ? breaks & ((stops & -stops) - 1) : breaks;
    if (taken != 0) {
      const int high = 63 - __builtin_clzll(taken);  // the last line's break
      const std::uint64_t before = taken & ~(std::uint64_t{1} << high);
      const int start = before != 0 ? 64 - __builtin_clzll(before) : 0;
      last_line = next + start;
      last_size = high - start;
      count += bit_count(taken);
      next += high + 1;
    }
    if (stops != 0 || taken == 0) break;
  }
  if (count > 0) {
    std::memcpy(line_buffer, last_line, static_cast<std::size_t>(last_size));
    line_buffer[last_size] = '\0';
    consume(in, static_cast<std::size_t>(next - ahead.data()));
  }
  return count;
}
#endif

}  // namespace

bool read_command_line(std::FILE* in, shared_line& line_buffer) {
  if (const int size = short_line(read_ahead(in), line_buffer); size >= 0) {
    line_buffer[size] = '\0';
    consume(in, static_cast<std::size_t>(size) + 1);
    return true;
  }
  return read_long_command_line(in, line_buffer);
}

int read_plain_command_lines([[maybe_unused]] std::FILE* in,
                             [[maybe_unused]] shared_line& line_buffer, [[maybe_unused]] char first,
                             [[maybe_unused]] char last) {
#if defined(__SSE2__) && defined(__GLIBC__)
  // The first byte alone tells that the next line is a command, as it is
  // each time a mode has just been asked for: then nothing more is done.
  const std::string_view ahead = read_ahead(in);
  if (ahead.size() < 64 || (ahead[0] >= first && ahead[0] <= last)) return 0;
  return take_plain_lines(in, ahead, line_buffer, first, last);
#else
  return 0;
#endif
}

bool read_mode_line(std::FILE* in, shared_line& line_buffer, int* length_read) {
  if (const int length = short_line(read_ahead(in), line_buffer) + 1; length > 0) {
    consume(in, static_cast<std::size_t>(length));
    line_buffer[length] = '\0';
    if (length_read != nullptr) *length_read = length;
    return true;
  }
  return read_long_mode_line(in, line_buffer, length_read);
}

bool read_word(std::FILE* stream, shared_line& line_buffer) {
  return read_short_word(stream, line_buffer) || read_long_word(stream, line_buffer);
}

number_read read_number(std::FILE* stream, std::int32_t& value) {
  if (read_short_number(stream, value)) return number_read::read;
  return read_long_number(stream, value);
}

}  // namespace quillmark
