#include "console/load.h"

#include <cerrno>

#include "console/output.h"
#include "console/texts.h"

namespace quillmark {

void add_record_line(student_table& a, int& student_count, const char* text, std::FILE* err) {
  switch (append_line(a, student_count, text)) {
    case append_result::added:
      break;
    case append_result::added_name_cut:
      put(err, texts::name_cut);
      put(err, a[student_count - 1].name);
      put(err, "\n");
      break;
    case append_result::table_full:
      put(err, texts::table_full);
      break;
  }
}

int load_records(data_file& file, student_table& a, int& student_count, shared_line& line_buffer,
                 std::FILE* err) {
  if (file.stream == nullptr) return 0;
  errno = 0;  // so that a failed read is told by its own errno
  while (student_count < table_size && read_mode_line(file.stream, line_buffer))
    add_record_line(a, student_count, line_buffer, err);
  if (const int error = note_tail(file)) return error;
  if (has_tail(file)) put(err, texts::overflow);
  return 0;
}

int load_data_file(const char* path, data_file& file, student_table& a, int& student_count,
                   shared_line& line_buffer, std::FILE* err) {
  if (const int error = open_data_file(path, file)) return error;
  return load_records(file, a, student_count, line_buffer, err);
}

}  // namespace quillmark
