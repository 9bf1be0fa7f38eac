// The ranks of the current records, as the grade report gives them.
#pragma once

#include <cstdint>

#include "records/class_book.h"

namespace quillmark {

// Competition ranking: each current record's rank, one more than the number
// of current records with a higher score, goes to rank[slot]; equal scores
// share a rank and the next one skips past the tie. The slots of deleted
// records get 0.
void competition_ranks(const class_book& book, std::int32_t (&rank)[table_size]);

}  // namespace quillmark
