// Change mode ("b") and delete mode ("d"): the two dialogues steered by the
// keyword lines 姓名 (name) and 学号 (number).
#pragma once

#include "console/console.h"
#include "records/class_book.h"

namespace quillmark {

// After the keyword line 姓名 reads a name and a score, after 学号 a number
// and a score, and gives every matching record, deleted or not, the new
// score. Ends on the ESC line or the end of input. Warns on the error stream
// when what was typed is no number, when no current record matches, and when
// more than one does.
void change_mode(class_book& book, console io);

// Like change mode, but reads only the name or number and deletes every
// matching record, with the same warnings.
void delete_mode(class_book& book, console io);

}  // namespace quillmark
