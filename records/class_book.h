// The class book: the student table, the count of slots in use, the one line
// buffer and the lookups by name and number, as one value handed to every
// mode and to the save. Names and numbers are written only by append_line,
// and scores and deletions only through the book, so the lookups are always
// current.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/student_index.h"
#include "records/student_table.h"

namespace quillmark {

inline constexpr int line_size = 1000;

// The bytes that can be read at head(slot).data(): the head, then zero bytes,
// so that a writer may copy them in one move of a fixed size.
inline constexpr std::size_t head_room = 32;

// One buffer for the whole run: each data-file line, each command line, each
// mode line and each name word replaces the one before.
using shared_line = char[line_size];

enum class append_result { added, added_name_cut, table_full };

class class_book {
 public:
  // Slot `slot` of the table. REQUIRES: 0 <= slot < table_size.
  const student& operator[](int slot) const { return a_[slot]; }

  // Slots 0 .. count()-1 are in use, in load and add order; slots are never
  // given back during a run, so every slot at or above count() stays all
  // zero.
  int count() const { return count_; }

  // Appends `text` by the parse rule as a new current record in slot
  // count(), unless all 100 slots are in use; then nothing changes.
  append_result append_line(const char* text);

  // Give every slot in use, deleted or not, whose name equals `word` byte
  // for byte (or whose number is `number`) the score `score`, or delete it.
  // Each returns how many of them were current records before, and puts the
  // slot of the last of those in `current_slot` when it is given.
  int change_score_named(const char* word, std::int32_t score, int* current_slot = nullptr);
  int change_score_numbered(std::int32_t number, std::int32_t score, int* current_slot = nullptr);
  int delete_named(const char* word, int* current_slot = nullptr);
  int delete_numbered(std::int32_t number, int* current_slot = nullptr);

  // Stores the rank the grade report gave slot `slot`. REQUIRES: slot < count().
  void set_rank(int slot, std::int32_t rank) { a_[slot].rank = rank; }

  // Calls visit(s) for every current record, in table order.
  template <class Visit>
  void for_each_current(Visit visit) const {
    for (int i = 0; i < count_; ++i)
      if (is_current(a_[i])) visit(a_[i]);
  }

  // The text "name number " of slot `slot`, the name as its bytes are, made
  // once when the record is appended: names and numbers never change after
  // that, and the report starts two lines with it for every record. Its
  // data() has head_room bytes to read. REQUIRES: slot < count().
  std::string_view head(int slot) const {
    return {heads_[slot], static_cast<std::size_t>(head_sizes_[slot])};
  }

  // Whether the name of slot `slot` holds a control byte (below 0x20, or
  // 0x7F), which would act on a terminal if shown as it is; found once,
  // when the record is appended. REQUIRES: slot < count().
  bool name_has_control_bytes(int slot) const { return control_names_[slot]; }

  // How many times the records changed: a record appended, or a score or a
  // deletion that altered a slot. A session compares it with its value after
  // the load to know whether anything is unsaved.
  std::uint32_t edits() const { return edits_; }

  shared_line line_buffer = {};

 private:
  template <class Update>
  int update(slot_list slots, int* current_slot, Update update);

  student_table a_ = {};
  // A name's 11 bytes, a blank, a number's sign and ten digits, a blank,
  // and zero bytes to the end of the room.
  char heads_[table_size][head_room] = {};
  std::uint8_t head_sizes_[table_size] = {};
  bool control_names_[table_size] = {};
  int count_ = 0;
  std::uint32_t edits_ = 0;
  student_index index_;
};

}  // namespace quillmark
