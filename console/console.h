// The streams that the command loop and the modes talk through.
#pragma once

#include <cstdio>

namespace quillmark {

// Commands and dialogue in, the menu, prompts and report out, warnings and
// errors to err. Each mode takes them as a parameter, so a test can drive it
// with streams in memory.
struct console {
  std::FILE* in;
  std::FILE* out;
  std::FILE* err;
};

}  // namespace quillmark
