// The menu and the working modes. Each mode owns its reading loop and returns
// to the command loop; it takes what it touches as parameters, so a test can
// drive it with streams in memory.
#pragma once

#include <cstdio>

#include "console/line_reads.h"
#include "records/student_table.h"

namespace quillmark {

// The streams a mode talks through: commands and dialogue in, the menu,
// prompts and report out, warnings to err.
struct console {
  std::FILE* in;
  std::FILE* out;
  std::FILE* err;
};

// Prints the six menu lines.
void menu(std::FILE* out);

// "a": appends every typed line as a record until the ESC line or the end of
// input. A full table refuses the line with a warning and the mode goes on.
void add_mode(student_table& a, int& student_count, line& line_buffer, console io);

// "b": after the keyword line 姓名 reads a name and a score, after 学号 a
// number and a score, and gives every matching record, deleted or not, the
// new score. Ends on the ESC line or the end of input.
void change_mode(student_table& a, int student_count, line& line_buffer, console io);

// "d": like change mode, but reads only the name or number and deletes every
// matching record.
void delete_mode(student_table& a, int student_count, line& line_buffer, console io);

// "c": prints the current records by score band, the class statistics and
// everyone's rank, and stores each rank in its record. Reads nothing.
void grade_report(student_table& a, int student_count, std::FILE* out);

// The full edition's loop: menu, then one command line at a time until "e"
// or the end of input, the menu again after each.
void command_loop(student_table& a, int& student_count, line& line_buffer, console io);

// The basic edition's loop: the menu once, then "a" and "b" until "e" or the
// end of input; every other command line is passed over in silence.
void basic_command_loop(student_table& a, int& student_count, line& line_buffer, console io);

}  // namespace quillmark
