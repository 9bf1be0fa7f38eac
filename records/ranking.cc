#include "records/ranking.h"

namespace quillmark {

void competition_ranks(const class_book& book, std::int32_t (&rank)[table_size]) {
  // A hundred records at most: counting the higher scores for each one is
  // ten thousand comparisons, and has no tie to get wrong.
  for (int i = 0; i < table_size; ++i) {
    rank[i] = 0;
    if (i >= book.count() || !is_current(book[i])) continue;
    std::int32_t higher = 0;
    book.for_each_current([&](const student& other) { higher += other.score > book[i].score; });
    rank[i] = higher + 1;
  }
}

}  // namespace quillmark
