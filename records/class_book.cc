/*
 * Appends records and changes or deletes them by name or number, keeping the index, the stored
 * heads and the edit count in step with the table. append_line fills the next slot and enters it
 * in the index. The four change and delete methods take a chain of slots from that index and hand
 * it, with a lambda for the change itself, to update, which walks it.
 */
#include "records/class_book.h"

#include <cstring>

#include "records/line_check.h"
#include "records/record_format.h"

namespace quillmark {

append_result class_book::append_line(const char* text) {
  if (count_ >= table_size) return append_result::table_full;
  student& s = a_[count_];
  const bool cut = parse_record(text, s);
  s.active = 1;
  index_.add(s, count_);
  char* p = heads_[count_];
  const std::size_t name = strnlen(s.name, sizeof s.name);
  control_names_[count_] = has_control_bytes(std::string_view(s.name, name));
  std::memcpy(p, s.name, name);
  p += name;
  *p++ = ' ';
  p = format_number(p, p + number_text_size, s.number);
  *p++ = ' ';
  // At most 11 + 1 + 11 + 1 = 24 bytes, so at least eight zero bytes follow each head.
  static_assert(name_capacity + 1 + number_text_size + 1 <= head_room);
  head_sizes_[count_] = static_cast<std::uint8_t>(p - heads_[count_]);
  ++count_;
  ++edits_;
  return cut ? append_result::added_name_cut : append_result::added;
}

template <class Update>
int class_book::update(slot_list slots, int* current_slot, Update update) {
  int current = 0;
  for (int slot = slots.first; slot >= 0; slot = slots.next[slot]) {
    student& s = a_[slot];
    // Tested before the update, so that a deletion still counts the record it deletes. Without a
    // current match, current_slot keeps its old value.
    if (is_current(s)) {
      ++current;
      if (current_slot != nullptr) *current_slot = slot;
    }
    const std::int32_t score = s.score, active = s.active;
    update(s);
    if (s.score != score || s.active != active) ++edits_;
  }
  return current;
}

int class_book::change_score_named(const char* word, std::int32_t score, int* current_slot) {
  return update(index_.named(word), current_slot, [score](student& s) { s.score = score; });
}

int class_book::change_score_numbered(std::int32_t number, std::int32_t score, int* current_slot) {
  return update(index_.numbered(number), current_slot, [score](student& s) { s.score = score; });
}

int class_book::delete_named(const char* word, int* current_slot) {
  return update(index_.named(word), current_slot, [](student& s) { s.active = 0; });
}

int class_book::delete_numbered(std::int32_t number, int* current_slot) {
  return update(index_.numbered(number), current_slot, [](student& s) { s.active = 0; });
}

}  // namespace quillmark
