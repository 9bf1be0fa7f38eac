#include "records/data_file.h"

#include <cstring>

#include "records/record_format.h"

namespace quillmark {
namespace {

long read_source(void* context, char* buffer, std::size_t size, int& error) {
  const data_file& file = *static_cast<data_file*>(context);
  return file.fs->read(file.handle, buffer, size, error);
}

// A file to write straight into, and the operations to write with.
struct direct_file {
  const platform::file_system* fs;
  platform::file f;
};

int write_to_file(void* context, const char* data, std::size_t size) {
  const direct_file& to = *static_cast<const direct_file*>(context);
  return to.fs->write(to.f, data, size);
}

// Record lines gathered into blocks before they go to the sink.
class block_writer {
 public:
  block_writer(byte_sink sink, const char* line_end)
      : sink_(sink), line_end_(line_end), line_end_size_(std::strlen(line_end)) {}

  void line(const student& s) {
    if (static_cast<std::size_t>(block_ + sizeof block_ - p_) < record_text_size + line_end_size_)
      flush();
    p_ = format_record(p_, block_ + sizeof block_, s);
    std::memcpy(p_, line_end_, line_end_size_);
    p_ += line_end_size_;
  }

  // Returns 0, or the errno value of the first write that failed.
  int flush() {
    if (error_ == 0 && p_ > block_)
      error_ = sink_.write(sink_.context, block_, static_cast<std::size_t>(p_ - block_));
    p_ = block_;
    return error_;
  }

 private:
  byte_sink sink_;
  const char* line_end_;
  std::size_t line_end_size_;
  // 100 records fit many times over; one writer is alive at a time.
  static inline char block_[1 << 14];
  char* p_ = block_;
  int error_ = 0;
};

}  // namespace

file_result open_data_file(const platform::file_system& fs, const char* path, data_file& file) {
  file = data_file{};
  file.fs = &fs;
  int error = 0;
  switch (fs.open_for_load(path, file.handle, file.loaded, error)) {
    case platform::open_outcome::opened:
      return {};
    case platform::open_outcome::not_found:
      return {file_status::not_found, 0};
    case platform::open_outcome::not_regular:
      return {file_status::not_regular, 0};
    case platform::open_outcome::failed:
      break;
  }
  return failure(error);
}

byte_source data_file_source(data_file& file) { return {read_source, &file}; }

void note_tail(data_file& file, std::int64_t offset, bool more) {
  if (more) {
    file.tail_offset = offset;
    return;
  }
  close_data_file(file);
}

void close_data_file(data_file& file) {
  if (file.fs != nullptr) file.fs->close(file.handle);
  file.tail_offset = -1;
}

int write_records(const class_book& book, const data_file& file, bool with_tail, byte_sink sink,
                  const platform::file* direct) {
  // A file gets the system's text line ends; a stream translates its own.
  direct_file into{file.fs, direct != nullptr ? *direct : platform::file{}};
  const byte_sink to = direct != nullptr ? byte_sink{write_to_file, &into} : sink;
  block_writer out(to, direct != nullptr ? platform::text_line_end() : "\n");
  book.for_each_current([&](const student& s) { out.line(s); });
  if (const int error = out.flush()) return error;
  if (!with_tail || !has_tail(file)) return 0;
  if (direct != nullptr) return file.fs->copy_rest(file.handle, file.tail_offset, *direct);
  static char block[1 << 16];
  for (std::int64_t at = file.tail_offset;;) {
    int error = 0;
    const long got = file.fs->read_at(file.handle, at, block, sizeof block, error);
    if (got < 0) return error;
    if (got == 0) return 0;
    if (const int write_error = to.write(to.context, block, static_cast<std::size_t>(got)))
      return write_error;
    at += got;
  }
}

}  // namespace quillmark
