// Competition ranking of the current records, as the grade report ranks
// them: a record's rank is one more than the number of current records with
// a higher score, so equal scores share a rank and the next one skips past
// the tie (scores 95, 95 and 90 rank 1, 1 and 3).
#pragma once

#include <cstdint>

#include "records/class_book.h"

namespace quillmark {

// The ranks of a set of scores, counted in one pass: scores 0 to 100, the
// ones a teacher gives, by a count of each value, and any other score
// against a list of those others.
class score_ranking {
 public:
  // Counts one score. REQUIRES: at most table_size calls, none after finish().
  void add(std::int32_t score) {
    if (static_cast<std::uint32_t>(score) <= 100)
      ++above_[score];
    else
      others_[other_count_++] = score;
  }

  // Turns the counts into ranks, after the last add().
  void finish();

  // The rank of `score` among the scores added.
  // REQUIRES: finish() was called; `score` is one of the scores added.
  std::int32_t rank(std::int32_t score) const {
    if (static_cast<std::uint32_t>(score) <= 100) return above_[score] + 1;
    return rank_of_other(score);
  }

 private:
  std::int32_t rank_of_other(std::int32_t score) const;

  // How many scores of each value 0..100; after finish(), how many scores
  // are above it.
  std::int32_t above_[101] = {};
  std::int32_t others_[table_size];  // the scores outside 0..100
  int other_count_ = 0;
  std::int32_t usual_count_ = 0;  // after finish(): the scores in 0..100
};

// Fills ranks[slot] with the rank of every current record of `book`, the
// rank that the grade report gives it, and 0 for every other slot. Changes
// nothing in the book.
void rank_current_records(const class_book& book, std::int32_t (&ranks)[table_size]);

}  // namespace quillmark
