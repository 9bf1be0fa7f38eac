// Where bytes come from and where they go: a function and its context, so
// that a stream can read the console, a data file or a string in memory
// alike, and the save can write a file or standard error alike.
#pragma once

#include <cstddef>

namespace quillmark {

// read(context, buffer, size) reads at most `size` bytes into `buffer` and
// returns how many, 0 at the end of input, or -1 with `error` set to an
// errno value.
struct byte_source {
  long (*read)(void* context, char* buffer, std::size_t size, int& error);
  void* context;
};

// write(context, data, size) writes all `size` bytes and returns 0, or the
// errno value of the failure.
struct byte_sink {
  int (*write)(void* context, const char* data, std::size_t size);
  void* context;
};

}  // namespace quillmark
