// Test helper: records as text, so a class book compares as one string and a
// failing test prints it readably.
#pragma once

#include <string>

#include "records/class_book.h"
#include "records/student_table.h"

namespace quillmark::testing {

// One record as "name|number|score|rank|active".
inline std::string show(const student& s) {
  return std::string(s.name) + "|" + std::to_string(s.number) + "|" + std::to_string(s.score) +
         "|" + std::to_string(s.rank) + "|" + std::to_string(s.active);
}

// The book's slots 0 .. count()-1, one record a line.
inline std::string show(const class_book& book) {
  std::string text;
  for (int i = 0; i < book.count(); ++i) text += show(book[i]) + "\n";
  return text;
}

}  // namespace quillmark::testing
