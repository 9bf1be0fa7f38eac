// Test helper: runs a piece of the program on streams in memory.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console.h"

namespace quillmark::testing {

struct transcript {
  std::string out;
  std::string err;
  std::string unread;  // what the piece left of its input
};

// Feeds `input` to body(console) and collects what it wrote.
template <class Body>
transcript with_console(std::string_view input, Body body) {
  std::string bytes(input);
  std::FILE* in = fmemopen(bytes.data(), bytes.size(), "r");
  char* out_data = nullptr;
  char* err_data = nullptr;
  std::size_t out_size = 0, err_size = 0;
  std::FILE* out = open_memstream(&out_data, &out_size);
  std::FILE* err = open_memstream(&err_data, &err_size);
  body(console{in, out, err});
  transcript t;
  for (int c; (c = std::fgetc(in)) != EOF;) t.unread.push_back(static_cast<char>(c));
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  t.out.assign(out_data, out_size);
  t.err.assign(err_data, err_size);
  std::free(out_data);
  std::free(err_data);
  return t;
}

}  // namespace quillmark::testing
