// Notes on standard error about what was typed: taken as typed, but worth a
// second look.
#pragma once

#include <cstdint>

#include "console/streams.h"

namespace quillmark {

// Notes a score outside 0 to 100, which is stored as typed all the same.
void warn_if_unusual_score(output_stream& err, std::int32_t score);

}  // namespace quillmark
