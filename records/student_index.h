// Lookups by student number and by name: the slots that hold a key, found
// without looking at the other slots. Change and delete mode look a key up
// on every dialogue, and a scan of the 100 slots for each was most of the
// time of a session of dialogues.
#pragma once

#include <cstdint>
#include <limits>

#include "records/student_table.h"

namespace quillmark {

// A slot as the index keeps it, -1 for none. Every slot number of the table,
// and the table's size, must fit: a larger table needs a wider type here, or
// lookups would miss records.
using index_slot = std::int8_t;
static_assert(table_size <= std::numeric_limits<index_slot>::max(),
              "the index's slot type cannot hold every slot of the table");

// The slots that hold one key, in table order: first, then next[first], and
// so on; -1 ends the list. Valid until the next add.
struct slot_list {
  int first;
  const index_slot* next;
};

// A hash table from each key to the first and last slot holding it, and per
// slot the next slot with the same key, so the slots come out in table
// order. Kept by the class book, which adds each record once, when it is
// appended; names and numbers never change after that.
class student_index {
 public:
  student_index();

  // Adds slot `slot`, which holds `s`. REQUIRES: slots are added in table
  // order, each once, and slot < table_size.
  void add(const student& s, int slot);

  // The slots added whose number is `number`, or whose name equals `word`
  // byte for byte up to its zero byte.
  slot_list numbered(std::int32_t number) const;
  slot_list named(const char* word) const;

 private:
  // Open addressing with more than twice the 100 keys a table can hold, so
  // a probe ends after a step or two and a free bucket is always found.
  static constexpr unsigned bucket_count = 256;
  using name_key = char[sizeof(student::name)];  // a name padded with zero bytes

  struct number_bucket {
    std::int32_t number;
    index_slot first, last;  // the slots that hold it; -1: the bucket is free
  };
  struct name_bucket {
    name_key name;
    index_slot first, last;
  };

  unsigned number_bucket_of(std::int32_t number) const;
  unsigned name_bucket_of(const name_key& key) const;

  number_bucket numbers_[bucket_count];
  name_bucket names_[bucket_count];
  index_slot next_numbered_[table_size];  // per slot, the next slot of the same number
  index_slot next_named_[table_size];     // per slot, the next slot of the same name
};

}  // namespace quillmark
