// The console's streams: an input buffer over a byte source and an output
// buffer over a byte sink. They hold no file of the C library and know
// nothing of the operating system: the standard streams, the data file and
// the tests' strings in memory are all just sources and sinks.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "records/bytes.h"

namespace quillmark {

class output_stream;

// Bytes read ahead from a source in one buffer, handed out in order. The end
// of input is final: once the source has said it, no later read asks again.
class input_stream {
 public:
  // `buffer` of `capacity` bytes belongs to the caller and must outlive the
  // stream. REQUIRES: capacity > 0.
  input_stream(byte_source source, char* buffer, std::size_t capacity);
  input_stream(const input_stream&) = delete;
  input_stream& operator=(const input_stream&) = delete;

  // The bytes read ahead and not yet handed out; empty when a refill is due.
  std::string_view ahead() const { return {next_, static_cast<std::size_t>(end_ - next_)}; }

  // Hands out the first `size` bytes of ahead(). REQUIRES: size <= ahead().size().
  void consume(std::size_t size) { next_ += size; }

  // Reads more from the source into the emptied buffer when ahead() is
  // empty; first flushes the tied output stream, so that a prompt shows
  // before the wait. False at the end of input or after a failed read.
  bool refill();

  // The next byte as 0..255, or -1 at the end of input.
  int get() {
    if (next_ == end_ && !refill()) return -1;
    return static_cast<unsigned char>(*next_++);
  }

  // Gives back the byte that get() just returned, as scanf gives back the
  // byte that ends a formatted read. REQUIRES: the last call was a get()
  // that returned a byte.
  void unget() { --next_; }

  // How many bytes were handed out since the stream was made.
  long long position() const { return read_ + (next_ - end_); }

  // Flushed before each read from the source; null for none.
  void tie(output_stream* out) { tied_ = out; }

  // The errno value of the read that failed, or 0.
  int error() const { return error_; }

 private:
  byte_source source_;
  char* begin_;
  char* next_;  // the next byte to hand out
  char* end_;   // the end of the bytes read ahead
  std::size_t capacity_;
  long long read_ = 0;  // bytes read from the source so far
  bool ended_ = false;
  int error_ = 0;
  output_stream* tied_ = nullptr;
};

// Where a file sink's next write lands: offset(context) gives the offset in
// the file, or -1 when it is not known.
struct sink_offset {
  long long (*offset)(void* context);
  void* context;
};

// Bytes gathered in one buffer and written to a sink in blocks: when the
// buffer is full, on flush(), and, for a person at a terminal, at the end of
// each put that holds a line break. After the sink fails, everything later is
// dropped, so a run goes on to its save; the first errno value is kept.
class output_stream {
 public:
  enum class buffering { block, line };

  // `buffer` of `capacity` bytes belongs to the caller and must outlive the
  // stream. REQUIRES: capacity > 0.
  output_stream(byte_sink sink, char* buffer, std::size_t capacity,
                buffering mode = buffering::block);
  output_stream(const output_stream&) = delete;
  output_stream& operator=(const output_stream&) = delete;

  // Writes the bytes of `text` as they are. A text that fits in a block
  // buffered stream is copied here, inline, so that a text of known size
  // becomes a few moves; the rest, and an empty text, go out of line. A
  // line-buffered stream has its limit at the start of the buffer, so no
  // text fits there.
  void put(std::string_view text) {
    if (!text.empty() && static_cast<std::ptrdiff_t>(text.size()) <= limit_ - p_) {
      std::memcpy(p_, text.data(), text.size());
      p_ += text.size();
      return;
    }
    put_slowly(text);
  }

  // At least `size` bytes of room at the end of what was put, flushing first
  // where needed, for a writer that formats straight into the buffer and
  // then calls commit(). Null when `size` exceeds the buffer's capacity.
  char* reserve(std::size_t size);

  // Takes the bytes written from reserve()'s pointer up to `end` as put.
  void commit(char* end);

  // Hands everything put so far to the sink.
  void flush();

  // A line-buffered stream writes at each line break, and its writes are
  // not aligned to blocks.
  void set_buffering(buffering mode);

  // For a block-buffered stream on a file: from now on, a write made
  // because the buffer filled up ends where a block of `block` bytes of the
  // file ends, in offsets asked of `where` just before the write, so that
  // each later write covers one whole block of the file; flush() still
  // writes everything. The buffer then holds `capacity` bytes: a block, and
  // beyond it the most that one reserve() takes in place. Does nothing when
  // `where` does not know the offset now.
  // REQUIRES: block buffering; the buffer given at construction holds
  // `capacity` bytes, at least as many as it was given with;
  // 0 < block < capacity.
  void align_to_blocks(sink_offset where, std::size_t block, std::size_t capacity);

  // The errno value of the first write that failed, or 0.
  int error() const { return error_; }

 private:
  void put_slowly(std::string_view text);
  void put_in_blocks(std::string_view text);
  void write_blocks();
  void end_block_at(long long at);
  void write_out(const char* data, std::size_t size);

  byte_sink sink_;
  char* begin_;
  char* p_;  // the end of what was put and not yet written
  // Where the buffer counts as full: its end, or the end of the file's block;
  // the start of the buffer when line-buffered.
  char* limit_;
  char* end_;
  buffering mode_;
  int error_ = 0;
  bool reserved_ = false;
  sink_offset where_ = {nullptr, nullptr};
  std::size_t block_ = 0;    // 0 while writes are not aligned
  long long expected_ = -1;  // where the next write should land, or -1
};

}  // namespace quillmark
