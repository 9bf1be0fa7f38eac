// Test helper: a fixed sequence of pseudo-random numbers, so that every run
// of a randomised test builds the same tables.
#pragma once

#include <cstdint>

namespace quillmark::testing {

struct sequence {
  std::uint32_t state;
  // The next number below `bound`.
  std::uint32_t next(std::uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  }
};

}  // namespace quillmark::testing
