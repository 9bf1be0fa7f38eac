// Notes on standard error about what was typed: taken as typed, but worth a
// second look.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/streams.h"
#include "records/number.h"

namespace quillmark {

// Notes a score outside 0 to 100, which is stored as typed all the same.
void warn_if_unusual_score(output_stream& err, std::int32_t score);

// The form of `word`, a whole number as typed: an optional sign and digits.
number_form form_of(std::string_view word);

// Notes a number typed in another form than the one it is saved in, such as
// 04 or +5, naming both: `prefix` says which number it is (注意：学号 or
// 注意：成绩).
void note_if_saved_otherwise(output_stream& err, std::string_view prefix, number_form typed,
                             std::int32_t value);

}  // namespace quillmark
