// Test helper: runs a piece of the program on streams in memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/streams.h"

namespace quillmark::testing {

struct transcript {
  std::string out;
  std::string err;
  std::string unread;  // what the piece left of its input
};

// Bytes in memory as a source: at most `chunk` bytes a read (0: all that is
// left), so a test can have the input arrive a few bytes at a time.
struct memory_source {
  std::string_view bytes;
  std::size_t chunk = 0;

  static long read(void* context, char* buffer, std::size_t size, int&) {
    auto& s = *static_cast<memory_source*>(context);
    std::size_t n = std::min(size, s.bytes.size());
    if (s.chunk != 0) n = std::min(n, s.chunk);
    if (n > 0) std::memcpy(buffer, s.bytes.data(), n);
    s.bytes.remove_prefix(n);
    return static_cast<long>(n);
  }
  byte_source source() { return {read, this}; }
};

// A sink that appends everything to a string.
inline byte_sink string_sink(std::string& to) {
  return {[](void* context, const char* data, std::size_t size) {
            static_cast<std::string*>(context)->append(data, size);
            return 0;
          },
          &to};
}

// Feeds `input` to body(console) and collects what it wrote. The input
// arrives `chunk` bytes a read (0: at once); out and err have buffers of
// `buffer_size` bytes.
template <class Body>
transcript with_console(std::string_view input, Body body, std::size_t chunk = 0,
                        std::size_t buffer_size = 4096) {
  const std::string bytes(input);
  memory_source source{bytes, chunk};
  std::string in_buffer(buffer_size, '\0'), out_buffer(buffer_size, '\0'),
      err_buffer(buffer_size, '\0');
  transcript t;
  input_stream in(source.source(), in_buffer.data(), in_buffer.size());
  output_stream out(string_sink(t.out), out_buffer.data(), out_buffer.size());
  output_stream err(string_sink(t.err), err_buffer.data(), err_buffer.size());
  in.tie(&out);
  body(console{in, out, err});
  out.flush();
  err.flush();
  t.unread = std::string(in.ahead()) + std::string(source.bytes);
  return t;
}

}  // namespace quillmark::testing
