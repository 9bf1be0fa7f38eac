/*
 * Input and output each work through one caller-owned buffer. A read hands out what is buffered
 * and goes to the source only when that runs out, flushing the tied output first. Puts gather
 * until a flush, except texts too large to buffer.
 */
#include "console/streams.h"

#include <cassert>
#include <cstring>

namespace quillmark {

input_stream::input_stream(byte_source source, char* buffer, std::size_t capacity)
    : source_(source), begin_(buffer), next_(buffer), end_(buffer), capacity_(capacity) {}

bool input_stream::refill() {
  if (next_ != end_) return true;
  if (ended_) return false;
  if (tied_ != nullptr) tied_->flush();
  int error = 0;
  const long got = source_.read(source_.context, begin_, capacity_, error);
  next_ = end_ = begin_;
  if (got <= 0) {
    // A failed read ends the input too; its errno stays for the closing
    // message.
    if (got < 0) error_ = error;
    ended_ = true;
    return false;
  }
  end_ = begin_ + got;
  // position() subtracts what is still unread: 100 read with 70 left gives 30.
  read_ += got;
  return true;
}

output_stream::output_stream(byte_sink sink, char* buffer, std::size_t capacity, buffering mode)
    : sink_(sink), begin_(buffer), p_(buffer), end_(buffer + capacity), mode_(mode) {}

void output_stream::put_slowly(std::string_view text) {
  if (text.empty()) return;
  if (text.size() > static_cast<std::size_t>(end_ - p_)) {
    // Earlier bytes go first to keep the order; in a 16-byte buffer holding 6, a 12-byte text is
    // then copied, a 16-byte one is not.
    flush();
    // A text as large as the buffer goes out from where it lies.
    if (text.size() >= static_cast<std::size_t>(end_ - begin_)) {
      write_out(text.data(), text.size());
      return;
    }
  }
  std::memcpy(p_, text.data(), text.size());
  p_ += text.size();
  if (mode_ == buffering::line && std::memchr(text.data(), '\n', text.size()) != nullptr) flush();
}

char* output_stream::reserve(std::size_t size) {
  if (size > static_cast<std::size_t>(end_ - begin_)) return nullptr;
  if (size > static_cast<std::size_t>(end_ - p_)) flush();
  // The pointer holds only until the next put or flush, so commit() must come first.
  reserved_ = true;
  return p_;
}

void output_stream::commit(char* end) {
  assert(reserved_ && end >= p_ && end <= end_);
  reserved_ = false;
  const char* const from = p_;
  p_ = end;
  if (mode_ == buffering::line && std::memchr(from, '\n', static_cast<std::size_t>(end - from)))
    flush();
}

void output_stream::flush() {
  if (p_ == begin_) return;
  write_out(begin_, static_cast<std::size_t>(p_ - begin_));
  // Emptied even after a failed write, so later puts still find room.
  p_ = begin_;
}

void output_stream::write_out(const char* data, std::size_t size) {
  if (error_ != 0) return;
  error_ = sink_.write(sink_.context, data, size);
}

}  // namespace quillmark
