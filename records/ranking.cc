#include "records/ranking.h"

namespace quillmark {

void score_ranking::finish() {
  std::int32_t higher = 0;  // how many scores are above the one at hand
  for (int k = 0; k < other_count_; ++k) higher += others_[k] > 100 ? 1 : 0;
  const std::int32_t above_100 = higher;
  for (int score = 100; score >= 0; --score) {
    const std::int32_t here = above_[score];
    above_[score] = higher;
    higher += here;
  }
  usual_count_ = higher - above_100;
}

// Scores outside 0..100 are rare: a scan of the others for each is enough.
std::int32_t score_ranking::rank_of_other(std::int32_t score) const {
  std::int32_t higher = score < 0 ? usual_count_ : 0;
  for (int k = 0; k < other_count_; ++k) higher += others_[k] > score ? 1 : 0;
  return higher + 1;
}

void rank_current_records(const class_book& book, std::int32_t (&ranks)[table_size]) {
  score_ranking ranking;
  book.for_each_current([&](const student& s) { ranking.add(s.score); });
  ranking.finish();
  for (int slot = 0; slot < table_size; ++slot)
    ranks[slot] =
        slot < book.count() && is_current(book[slot]) ? ranking.rank(book[slot].score) : 0;
}

}  // namespace quillmark
