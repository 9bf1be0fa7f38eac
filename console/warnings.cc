/*
 * Writes notes on typed numbers that look odd: form_of keeps the sign and zero count that an
 * integer loses, and note_if_saved_otherwise rebuilds the typed text from them.
 */
#include "console/warnings.h"

#include "console/output.h"
#include "console/texts.h"
#include "records/line_check.h"
#include "records/record_format.h"

namespace quillmark {

void warn_if_unusual_score(output_stream& err, std::int32_t score) {
  if (is_usual_score(score)) return;
  put(err, texts::score_out_of_range_prefix);
  put_number(err, score);
  put(err, texts::score_out_of_range);
}

number_form form_of(std::string_view word) {
  number_form form;
  std::size_t i = 0;
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) form.sign = word[i++];
  while (i < word.size() && word[i] == '0') ++i;
  // i has also passed the sign, which is taken off here: for -007 i is 3 and zeros is 2.
  form.zeros = i - (form.sign != 0 ? 1 : 0);
  return form;
}

void note_if_saved_otherwise(output_stream& err, std::string_view prefix, number_form typed,
                             std::int32_t value) {
  // "%d" writes no plus sign, no leading zero and a zero without its sign.
  const std::size_t own_zeros = value == 0 ? 1 : 0;
  // 0 has one zero of its own and passes silently, while 00, -0, 04 and +5 get a note.
  if (typed.sign != '+' && !(typed.sign == '-' && value == 0) && typed.zeros == own_zeros) return;
  put(err, prefix);
  if (typed.sign != 0) put(err, std::string_view(&typed.sign, 1));
  constexpr std::string_view zeros = "0000000000000000";
  for (std::size_t left = typed.zeros; left > 0;) {
    const std::size_t piece = left < zeros.size() ? left : zeros.size();
    put(err, std::string_view(zeros.data(), piece));
    left -= piece;
  }
  if (value != 0) {
    char digits[decimal_text_size];
    // Widened before negating, because -2147483648 has no positive counterpart in 32 bits.
    const std::int64_t wide = value;
    const char* end = format_decimal(digits, static_cast<std::uint64_t>(wide < 0 ? -wide : wide));
    put(err, std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  put(err, texts::saved_as);
  put_number(err, value);
  put(err, "\n");
}

}  // namespace quillmark
