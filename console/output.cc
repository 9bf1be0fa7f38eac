#include "console/output.h"

#include <cstdio>
#include <cstring>

#include "records/record_format.h"

namespace quillmark {

void put_quoted(output_stream& out, std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  std::size_t plain = 0;  // the start of the bytes not yet written
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != 0x7F) continue;
    // Not substr, whose range check can throw and so needs the C++ runtime.
    put(out, std::string_view(text.data() + plain, i - plain));
    const char escaped[] = {'\\', 'x', "0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 0xF]};
    put(out, std::string_view(escaped, sizeof escaped));
    plain = i + 1;
  }
  put(out, std::string_view(text.data() + plain, text.size() - plain));
}

void put_number(output_stream& out, std::int32_t value) {
  char text[number_text_size];
  put(out, std::string_view(text, static_cast<std::size_t>(
                                      format_number(text, text + sizeof text, value) - text)));
}

bool text_buffer::room_for(std::size_t size) {
  if (static_cast<std::size_t>(end_ - p_) >= size) return true;
  overflowed_ = true;
  return false;
}

void text_buffer::append(std::string_view text) {
  if (!room_for(text.size())) return;
  std::memcpy(p_, text.data(), text.size());
  p_ += text.size();
}

void text_buffer::append_number(std::int32_t value) {
  if (room_for(number_text_size)) p_ = format_number(p_, end_, value);
}

void text_buffer::append_record(const student& s) {
  if (room_for(record_text_size)) p_ = format_record(p_, end_, s);
}

void text_buffer::append_fixed3(double value) {
  // Every figure of the report (a fraction, or a mean or an extreme of 32-bit
  // scores) takes far fewer bytes; snprintf adds a zero byte.
  char text[48];
  const int length = std::snprintf(text, sizeof text, "%.3f", value);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof text)
    append(std::string_view(text, static_cast<std::size_t>(length)));
}

void text_buffer::append_integer_fixed3(std::int32_t value) {
  append_number(value);
  append(".000");
}

}  // namespace quillmark
