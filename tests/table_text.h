// Test helper: records as text, so a table compares as one string and a
// failing test prints it readably.
#pragma once

#include <string>

#include "records/student_table.h"

namespace quillmark::testing {

// One record as "name|number|score|rank|active".
inline std::string show(const student& s) {
  return std::string(s.name) + "|" + std::to_string(s.number) + "|" + std::to_string(s.score) +
         "|" + std::to_string(s.rank) + "|" + std::to_string(s.active);
}

// Slots 0 .. count-1, one record a line.
inline std::string show(const student_table& a, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += show(a[i]) + "\n";
  return text;
}

}  // namespace quillmark::testing
