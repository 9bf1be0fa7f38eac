// The student table: a fixed array of records, the count of slots in use, and
// the one rule by which a line of text becomes a record.
#pragma once

#include <cstdint>
#include <cstring>

namespace quillmark {

// One record. The layout is fixed: name, number, score, rank, active.
struct student {
  char name[12];        // at most 11 bytes of GBK text, then zero bytes to the end
  std::int32_t number;  // student number; several records may share one
  std::int32_t score;   // stored as typed, no range enforced
  std::int32_t rank;    // set by the grade report, never saved
  std::int32_t active;  // 1 while current, 0 once deleted
};

inline constexpr int table_size = 100;
inline constexpr int name_capacity = 11;  // bytes of text in student::name

// Slots 0 .. student_count-1 are in use, in load and add order; slots are
// never given back during a run, so every slot at or above student_count
// stays all zero.
using student_table = student[table_size];

// A slot in use whose record has not been deleted.
inline bool is_current(const student& s) { return s.active == 1; }

// Fills `s` from `line` by the rule "%s %d %d": a name word, then two signed
// decimal numbers, each after optional white space. Reading stops at the first
// field that does not convert (no digits, or a value outside 32 bits); that
// field and the ones after it keep what `s` held. A name longer than 11 bytes
// is cut to the longest prefix that does not split a GBK character; the rest
// of the name field is filled with zero bytes.
// Returns true when the name was cut. `line` is read up to its zero byte.
bool parse_record(const char* line, student& s);

enum class append_result { added, added_name_cut, table_full };

// Appends `line` as a new current record in slot student_count, unless all
// 100 slots are in use; then nothing changes.
append_result append_line(student_table& a, int& student_count, const char* text);

// True when two name fields hold the same 12 bytes: two loads and two
// comparisons, where memcmp may be a call.
inline bool same_name_field(const char (&x)[12], const char (&y)[12]) {
  std::uint64_t x_head, y_head;
  std::uint32_t x_tail, y_tail;
  std::memcpy(&x_head, x, 8);
  std::memcpy(&y_head, y, 8);
  std::memcpy(&x_tail, x + 8, 4);
  std::memcpy(&y_tail, y + 8, 4);
  return ((x_head ^ y_head) | (x_tail ^ y_tail)) == 0;
}

// Calls visit(s) for every slot in use, deleted or not, for which
// matches(s) is true, in table order. The slots are tested four at a time
// with one branch: a match is rare, and a branch per slot costs more than
// the test itself.
template <class Matches, class Visit>
void for_each_matching(student_table& a, int student_count, Matches matches, Visit visit) {
  int i = 0;
  for (; i + 4 <= student_count; i += 4)
    if (matches(a[i]) + matches(a[i + 1]) + matches(a[i + 2]) + matches(a[i + 3]) != 0)
      for (int j = i; j < i + 4; ++j)
        if (matches(a[j])) visit(a[j]);
  for (; i < student_count; ++i)
    if (matches(a[i])) visit(a[i]);
}

// Calls visit(s) for every slot in use, deleted or not, whose name equals
// `word` byte for byte (up to the zero byte).
template <class Visit>
void for_each_named(student_table& a, int student_count, const char* word, Visit visit) {
  // A name is followed by zero bytes to the end of its field (parse_record
  // and the all-zero start of the table see to that), so it equals the word
  // exactly when the whole field equals the word padded the same way. A
  // comparison of 12 bytes takes a few instructions; strcmp is a call.
  char key[sizeof(student::name)] = {};
  const std::size_t length = strnlen(word, sizeof key);
  if (length == sizeof key) return;  // longer than any name
  std::memcpy(key, word, length);
  for_each_matching(
      a, student_count, [&key](const student& s) { return same_name_field(s.name, key); }, visit);
}

// Calls visit(s) for every slot in use, deleted or not, whose number is `number`.
template <class Visit>
void for_each_numbered(student_table& a, int student_count, std::int32_t number, Visit visit) {
  for_each_matching(
      a, student_count, [number](const student& s) { return s.number == number; }, visit);
}

// Calls visit(s) for every current record, in table order.
template <class Table, class Visit>
void for_each_current(Table& a, int student_count, Visit visit) {
  for (int i = 0; i < student_count; ++i)
    if (is_current(a[i])) visit(a[i]);
}

}  // namespace quillmark
