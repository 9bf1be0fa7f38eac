// The student table: a fixed array of records, the count of slots in use, and
// the one rule by which a line of text becomes a record.
#pragma once

#include <cstdint>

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

// The table of a class book (records/class_book.h), which says which slots
// are in use.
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

}  // namespace quillmark
