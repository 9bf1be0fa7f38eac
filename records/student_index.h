// Lookups by student number and by name: the slots that hold a key, found
// without looking at the other slots.
#pragma once

#include <cstdint>

#include "records/student_table.h"

namespace quillmark {

// The slots of one table that hold one key, in table order: first, then
// next[first], and so on; -1 ends the list. Valid until the next append or
// lookup.
struct slot_list {
  int first;
  const std::int8_t* next;
};

// Called by append_line once slot `slot` of `a` holds its new record. An
// append to slot 0, or to another table than the last, starts the index
// afresh, so a new table at the address of an old one is never mistaken for
// it.
void note_append(const student_table& a, int slot);

// The slots among 0 .. student_count-1, deleted or not, whose number is
// `number`, or whose name equals `word` byte for byte up to its zero byte.
// REQUIRES: a slot's name and number are written only by append_line
// (scores, ranks and deletions are free to change); a table filled some other
// way is indexed afresh only when it is not the one last appended to or
// looked up.
slot_list numbered(const student_table& a, int student_count, std::int32_t number);
slot_list named(const student_table& a, int student_count, const char* word);

// Calls visit(s) for every slot of `list`, in table order, and returns how
// many of them were current records before the visit.
template <class Visit>
int visit_slots(student_table& a, slot_list list, Visit visit) {
  int current = 0;
  for (int slot = list.first; slot >= 0; slot = list.next[slot]) {
    current += is_current(a[slot]) ? 1 : 0;
    visit(a[slot]);
  }
  return current;
}

// Calls visit(s) for every slot in use, deleted or not, whose number is
// `number`, in table order. Returns how many of them were current.
template <class Visit>
int for_each_numbered(student_table& a, int student_count, std::int32_t number, Visit visit) {
  return visit_slots(a, numbered(a, student_count, number), visit);
}

// Calls visit(s) for every slot in use, deleted or not, whose name equals
// `word` byte for byte (up to the zero byte), in table order. Returns how
// many of them were current.
template <class Visit>
int for_each_named(student_table& a, int student_count, const char* word, Visit visit) {
  return visit_slots(a, named(a, student_count, word), visit);
}

}  // namespace quillmark
