/*
 * Writes a note to `err`, the score between two fixed texts, when is_usual_score rejects it;
 * otherwise writes nothing.
 */
#include "console/warnings.h"

#include "console/output.h"
#include "console/texts.h"
#include "records/line_check.h"

namespace quillmark {

void warn_if_unusual_score(output_stream& err, std::int32_t score) {
  if (is_usual_score(score)) return;
  put(err, texts::score_out_of_range_prefix);
  put_number(err, score);
  put(err, texts::score_out_of_range);
}

}  // namespace quillmark
