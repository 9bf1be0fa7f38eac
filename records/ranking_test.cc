// The ranks of the current records, on tables of cases and against a count
// of the higher scores on random books.
#include "records/ranking.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/sequence.h"

namespace quillmark {
namespace {

// The default lets a case write {95} for a current record and {90, true} for a deleted one.
struct entry {
  std::int32_t score;
  bool deleted = false;
};

// A book of records named R1, R2... with numbers 1, 2... and `entries`' scores.
void fill(class_book& book, const std::vector<entry>& entries) {
  // Entry i goes to slot i under number i + 1, which lets the tests compare ranks by the index of
  // the entry.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    book.append_line(("R" + n + " " + n + " " + std::to_string(entries[i].score)).c_str());
    // Numbers are unique within the book, so this deletes exactly the record just appended. Its
    // slot stays in use and later entries keep their places.
    if (entries[i].deleted) book.delete_numbered(static_cast<std::int32_t>(i + 1));
  }
}

// The ranks of the slots in use, blank-separated, "0" where there is none.
std::string ranks_of(const class_book& book) {
  std::int32_t ranks[table_size];
  // No rank is -1, so a slot that is never written shows up in the text or fails the check for 0
  // below.
  for (std::int32_t& r : ranks) r = -1;
  rank_current_records(book, ranks);
  std::string text;
  for (int slot = 0; slot < table_size; ++slot) {
    // Slots past the records in use must be set to 0 too, but stay out of the text.
    if (slot >= book.count()) {
      EXPECT_EQ(ranks[slot], 0) << slot;
      continue;
    }
    text += (slot > 0 ? " " : "") + std::to_string(ranks[slot]);
  }
  return text;
}

// In the second case nothing beats either 95, so both rank 1; two scores beat 90, giving 3, and
// three beat 85, giving 4.
TEST(Ranking, EqualScoresShareARankAndTheNextSkipsPastThem) {
  const struct {
    const char* what;
    std::vector<entry> entries;
    const char* ranks;
  } cases[] = {
      {"no records", {}, ""},
      {"ties skip", {{95}, {95}, {90}, {85}}, "1 1 3 4"},
      {"table order is kept", {{60}, {100}, {60}, {80}}, "3 1 3 2"},
      {"a deleted record neither ranks nor counts", {{40}, {90, true}, {80}}, "2 0 1"},
      {"all deleted", {{70, true}, {90, true}}, "0 0"},
      {"0 ranks last", {{0}, {1}, {0}}, "2 1 2"},
      {"above 100 ranks first", {{150}, {100}, {60}}, "1 2 3"},
      {"above 100 among themselves", {{101}, {INT32_MAX}, {101}, {100}}, "2 1 2 4"},
      {"negative ones rank below every other",
       {{-5}, {0}, {INT32_MIN}, {-5}, {200}, {-1}},
       "4 2 6 4 1 3"},
      {"every value once", {{100}, {50}, {0}, {-1}, {101}}, "2 3 4 5 1"},
  };
  for (const auto& c : cases) {
    class_book book;
    fill(book, c.entries);
    EXPECT_EQ(ranks_of(book), c.ranks) << c.what;
  }
}

TEST(Ranking, ChangesNothingInTheBook) {
  class_book book;
  fill(book, {{95}, {90}});
  // The stored 7 differs from the rank of 1 expected for this slot, so writing ranks through to
  // the book would be noticed.
  book.set_rank(0, 7);
  std::int32_t ranks[table_size];
  rank_current_records(book, ranks);
  EXPECT_EQ(ranks[0], 1);
  EXPECT_EQ(ranks[1], 2);
  EXPECT_EQ(book[0].rank, 7);
  EXPECT_EQ(book[1].rank, 0);
}

TEST(Ranking, IsOneMoreThanTheCurrentRecordsWithAHigherScoreOnRandomBooks) {
  // The 32-bit limits catch a comparison made by subtraction, which would overflow between them.
  const std::int32_t odd_scores[] = {INT32_MIN, INT32_MAX, -100, -1, 101, 102, 1000};
  testing::sequence seq{32};
  for (int round = 0; round < 500; ++round) {
    class_book book;
    // next(n) stays below n, as its use as an index further down needs, so a book holds 0 to 100
    // records.
    std::vector<entry> entries(seq.next(101));
    for (entry& e : entries) {
      // Kind 0 takes an odd score, kind 1 draws from 0 to 2 to force many ties, and the other six
      // draw from 0 to 100.
      const std::uint32_t kind = seq.next(8);
      e.score = kind == 0 ? odd_scores[seq.next(std::size(odd_scores))]
                          : static_cast<std::int32_t>(seq.next(kind == 1 ? 3 : 101));
      e.deleted = seq.next(6) == 0;
    }
    fill(book, entries);
    std::int32_t ranks[table_size];
    rank_current_records(book, ranks);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::int32_t expected = 0;
      if (!entries[i].deleted) {
        // Counting starts at 1 for the rank itself; the record may meet itself in the loop, since
        // its score is not higher than its own.
        expected = 1;
        for (const entry& other : entries)
          if (!other.deleted && other.score > entries[i].score) ++expected;
      }
      ASSERT_EQ(ranks[i], expected) << "round " << round << " slot " << i;
    }
  }
}

}  // namespace
}  // namespace quillmark
