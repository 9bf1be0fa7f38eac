#include "console/streams.h"

#include <algorithm>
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
    : sink_(sink),
      begin_(buffer),
      p_(buffer),
      limit_(mode == buffering::line ? buffer : buffer + capacity),
      end_(buffer + capacity),
      mode_(mode) {}

void output_stream::set_buffering(buffering mode) {
  mode_ = mode;
  if (mode == buffering::line) {
    block_ = 0;
    limit_ = begin_;
  } else if (block_ == 0) {
    limit_ = end_;
  }
}

void output_stream::align_to_blocks(sink_offset where, std::size_t block, std::size_t capacity) {
  assert(mode_ == buffering::block && block > 0 && block < capacity &&
         capacity >= static_cast<std::size_t>(end_ - begin_));
  const long long at = where.offset(where.context);
  if (at < 0) return;
  end_ = begin_ + capacity;
  where_ = where;
  block_ = block;
  end_block_at(at);
  if (p_ >= limit_) write_blocks();
}

void output_stream::put_slowly(std::string_view text) {
  if (text.empty()) return;
  if (block_ != 0) {
    put_in_blocks(text);
    return;
  }
  if (text.size() > static_cast<std::size_t>(end_ - p_)) {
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
  else if (block_ != 0 && p_ >= limit_)
    write_blocks();
}

void output_stream::flush() {
  if (p_ == begin_) return;
  const auto size = static_cast<std::size_t>(p_ - begin_);
  write_out(begin_, size);
  p_ = begin_;
  // A flush ends anywhere in a block of the file: the next write then only
  // fills that block up.
  if (block_ != 0) end_block_at(expected_ < 0 ? -1 : expected_ + static_cast<long long>(size));
}

// Texts are copied up to the end of the buffer, which lies beyond the end of
// the block, and the bytes past that end wait for the next block.
void output_stream::put_in_blocks(std::string_view text) {
  while (!text.empty()) {
    const std::size_t take = std::min(text.size(), static_cast<std::size_t>(end_ - p_));
    std::memcpy(p_, text.data(), take);
    p_ += take;
    text.remove_prefix(take);
    if (p_ >= limit_) write_blocks();
  }
}

// Writes what was put up to the end of the file's block, once it is there,
// and moves the bytes beyond it to the front. The offset is asked again
// before each write: another writer on the same file (standard error sent
// to it too, or output appended) may have moved it.
void output_stream::write_blocks() {
  while (p_ >= limit_) {
    const long long at = where_.offset(where_.context);
    const auto held = static_cast<std::size_t>(p_ - begin_);
    end_block_at(at);
    const auto to_end = at < 0 ? held : static_cast<std::size_t>(limit_ - begin_);
    if (to_end > held) return;
    write_out(begin_, to_end);
    std::memmove(begin_, begin_ + to_end, held - to_end);
    p_ -= to_end;
    end_block_at(at < 0 ? -1 : at + static_cast<long long>(to_end));
  }
}

// Puts the limit where the block of the file that the next write starts in
// ends, for a write at offset `at` (-1: not known): as far as can be known
// before that write asks again, nothing else writes meanwhile.
void output_stream::end_block_at(long long at) {
  expected_ = at;
  limit_ =
      begin_ +
      (at < 0 ? block_ : block_ - static_cast<std::size_t>(at % static_cast<long long>(block_)));
}

void output_stream::write_out(const char* data, std::size_t size) {
  if (error_ != 0) return;
  error_ = sink_.write(sink_.context, data, size);
}

}  // namespace quillmark
