#include "console/line_reads.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "records/number.h"

namespace quillmark {
namespace {

constexpr std::size_t line_capacity = kept_line_size;

// The bytes read ahead, refilled first when there are none; empty at the end
// of input.
std::string_view bytes_ahead(input_stream& in) {
  if (in.ahead().empty()) in.refill();
  return in.ahead();
}

// The next byte that is not white space, or -1 at the end of input.
int get_past_space(input_stream& in) {
  int c;
  do c = in.get();
  while (is_space(c));
  return c;
}

// Ends a read that stopped at `c`, which get() just returned: the byte stays
// unread for the next read, as scanf leaves it.
void give_back(input_stream& in, int c) {
  if (c >= 0) in.unget();
}

}  // namespace

bool read_command_line_across(input_stream& in, shared_line& line_buffer) {
  bool got = false;
  std::size_t length = 0;
  for (;;) {
    const std::string_view ahead = bytes_ahead(in);
    if (ahead.empty()) break;
    got = true;
    const void* found = std::memchr(ahead.data(), '\n', ahead.size());
    const std::size_t size =
        found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - ahead.data())
                         : ahead.size();
    const std::size_t kept = std::min(size, line_capacity - length);
    std::memcpy(line_buffer + length, ahead.data(), kept);
    length += kept;
    in.consume(found != nullptr ? size + 1 : size);
    if (found != nullptr) break;
  }
  if (!got) return false;
  line_buffer[length] = '\0';
  return true;
}

bool read_mode_line_across(input_stream& in, shared_line& line_buffer, int* length_read) {
  std::size_t length = 0;
  bool line_end = false;
  while (!line_end && length < line_capacity) {
    const std::string_view ahead = bytes_ahead(in);
    if (ahead.empty()) break;
    const std::size_t room = std::min(ahead.size(), line_capacity - length);
    const void* found = std::memchr(ahead.data(), '\n', room);
    const std::size_t size =
        found != nullptr
            ? static_cast<std::size_t>(static_cast<const char*>(found) - ahead.data()) + 1
            : room;
    std::memcpy(line_buffer + length, ahead.data(), size);
    length += size;
    in.consume(size);
    line_end = found != nullptr;
  }
  if (length == 0) return false;
  line_buffer[length] = '\0';
  if (length_read != nullptr) *length_read = static_cast<int>(length);
  return true;
}

bool read_word(input_stream& in, shared_line& line_buffer) {
  // The white space first, then the word, each scanned where it lies in the
  // bytes read ahead; a refill comes only when they run out.
  for (;;) {
    const std::string_view ahead = bytes_ahead(in);
    if (ahead.empty()) return false;
    std::size_t i = 0;
    while (i < ahead.size() && is_space(static_cast<unsigned char>(ahead[i]))) ++i;
    in.consume(i);
    if (i < ahead.size()) break;
  }
  std::size_t length = 0;
  for (;;) {
    const std::string_view ahead = bytes_ahead(in);
    std::size_t i = 0;
    while (i < ahead.size() && !is_space(static_cast<unsigned char>(ahead[i]))) ++i;
    const std::size_t kept = std::min(i, line_capacity - length);
    std::memcpy(line_buffer + length, ahead.data(), kept);
    length += kept;
    in.consume(i);
    if (i < ahead.size() || ahead.empty()) break;
  }
  line_buffer[length] = '\0';
  return true;
}

namespace {

// read_number one byte at a time, for a number that is not whole in the
// bytes read ahead.
number_read read_number_across(input_stream& in, std::int32_t& value, number_form* form) {
  int c = get_past_space(in);
  const char sign = c == '-' || c == '+' ? static_cast<char>(c) : 0;
  if (sign != 0) c = in.get();
  number_builder number(sign == '-');
  bool digits = false;
  std::size_t zeros = 0;  // the zeros before the first other digit
  bool significant = false;
  for (; is_digit(c); c = in.get(), digits = true) {
    significant = significant || c != '0';
    if (!significant) ++zeros;
    number.add_digit(c);
  }
  give_back(in, c);
  if (number.result(value)) {
    if (form != nullptr) *form = {sign, zeros};
    return number_read::read;
  }
  // Digits that overflow fail even at the end of input; only a read that
  // found nothing to judge before the end has merely ended.
  return digits || c >= 0 ? number_read::failed : number_read::ended;
}

}  // namespace

number_read read_number(input_stream& in, std::int32_t& value, number_form* form) {
  // A number that lies whole in the bytes read ahead, with the byte that
  // stops it, is scanned there; anything else starts again byte by byte.
  const std::string_view ahead = in.ahead();
  std::size_t i = 0;
  while (i < ahead.size() && is_space(static_cast<unsigned char>(ahead[i]))) ++i;
  if (i == ahead.size()) return read_number_across(in, value, form);
  const char sign = ahead[i] == '-' || ahead[i] == '+' ? ahead[i] : 0;
  if (sign != 0) ++i;
  number_builder number(sign == '-');
  std::size_t zeros = 0;  // the zeros before the first other digit
  bool significant = false;
  for (; i < ahead.size() && is_digit(static_cast<unsigned char>(ahead[i])); ++i) {
    significant = significant || ahead[i] != '0';
    if (!significant) ++zeros;
    number.add_digit(static_cast<unsigned char>(ahead[i]));
  }
  if (i == ahead.size()) return read_number_across(in, value, form);
  in.consume(i);
  // The stopping byte is there, so the read has something to judge.
  if (!number.result(value)) return number_read::failed;
  if (form != nullptr) *form = {sign, zeros};
  return number_read::read;
}

}  // namespace quillmark
