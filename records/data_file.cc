#include "records/data_file.h"

#include <cerrno>

#include "records/record_format.h"

namespace quillmark {
namespace {

// The errno of a stream that failed, never 0.
int stream_error() { return errno != 0 ? errno : EIO; }

void write_record_line(std::FILE* out, const student& s) {
  char text[record_text_size + 1];
  char* end = format_record(text, text + record_text_size, s);
  *end++ = '\n';
  fwrite_unlocked(text, 1, static_cast<std::size_t>(end - text), out);
}

}  // namespace

int open_data_file(const char* path, data_file& file) {
  file = data_file{};
  file.stream = std::fopen(path, "re");
  if (file.stream == nullptr) return errno == ENOENT ? 0 : errno;
  return 0;
}

int note_tail(data_file& file) {
  if (file.stream == nullptr) return 0;
  int error = 0;
  if (std::ferror(file.stream)) {
    error = stream_error();
  } else {
    errno = 0;
    const long offset = std::ftell(file.stream);
    const int c = getc_unlocked(file.stream);
    if (c != EOF && offset >= 0) {
      file.tail_offset = offset;
      return 0;
    }
    if (c != EOF || std::ferror(file.stream)) error = stream_error();
  }
  close_data_file(file);
  return error;
}

void close_data_file(data_file& file) {
  if (file.stream != nullptr) std::fclose(file.stream);
  file.stream = nullptr;
}

int write_records(std::FILE* out, const student_table& a, int student_count,
                  const data_file& file) {
  errno = 0;
  for_each_current(a, student_count, [out](const student& s) { write_record_line(out, s); });
  if (has_tail(file)) {
    if (std::fseek(file.stream, file.tail_offset, SEEK_SET) != 0) return stream_error();
    static char block[1 << 16];
    std::size_t got;
    while ((got = fread_unlocked(block, 1, sizeof block, file.stream)) > 0)
      fwrite_unlocked(block, 1, got, out);
    if (std::ferror(file.stream)) return stream_error();
  }
  return std::ferror(out) ? stream_error() : 0;
}

}  // namespace quillmark
