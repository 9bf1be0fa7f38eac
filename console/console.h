// The streams that the command loop and the modes talk through.
#pragma once

#include "console/streams.h"

namespace quillmark {

// Commands and dialogue in, the menu, prompts and report out, warnings and
// errors to err. Each mode takes them as a parameter, so a test can drive it
// with streams over strings in memory.
struct console {
  input_stream& in;
  output_stream& out;
  output_stream& err;
};

}  // namespace quillmark
