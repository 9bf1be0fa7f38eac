#include "records/data_file.h"

#include <cerrno>
#include <cstring>

#include "records/line_check.h"
#include "records/record_format.h"

namespace quillmark {
namespace {

// The file the load reads, and the save copies the bytes beyond the table
// from: the data file itself, or its conversion to GBK.
platform::file rest_of(const data_file& file) {
  return file.converted.is_open() ? file.converted : file.handle;
}

long read_source(void* context, char* buffer, std::size_t size, int& error) {
  // At an offset, since the scan for the encoding has read the file before
  // (and on Windows a read at an offset moves the file's position).
  data_file& file = *static_cast<data_file*>(context);
  const long got = file.fs->read_at(rest_of(file), file.read_offset, buffer, size, error);
  if (got > 0) file.read_offset += got;
  return got;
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
    // Flushes unless a record of record_text_size bytes and its line end still fit, so the memcpy
    // below needs no check of its own.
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
    // The block is emptied even after a failure: later records are then dropped, and the first
    // error is kept for the last flush to return.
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

// One pass of the conversion and of the scan before it: the file is read in
// turn, one block at a time. One pass runs at a time.
char in_block[1 << 16];
char out_block[1 << 16];

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// True when `text`, UTF-8, holds a character of the private-use area U+E000
// to U+F8FF: lead byte EE, or EF before a byte up to A3.
bool holds_private_use(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0xEE) return true;
    if (c == 0xEF && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0xA3)
      return true;
  }
  return false;
}

// Feeds the file to `scan` from its start, until its end or until
// done(scan) says the rest cannot change the answer: a GBK file is known
// for no UTF-8 at its first Chinese character, however long its rest.
template <class Scan, class Done>
file_result scan_file(const platform::file_system& fs, platform::file f, Scan& scan, Done done) {
  for (std::int64_t at = 0;;) {
    int error = 0;
    const long got = fs.read_at(f, at, in_block, sizeof in_block, error);
    if (got < 0) return failure(error);
    if (got == 0) return {};
    scan.feed(std::string_view(in_block, static_cast<std::size_t>(got)));
    if (done(scan)) return {};
    at += got;
  }
}

// Writes the GBK form of the file `from`, UTF-8, into `to`, without a
// byte-order mark. Each call of the converter takes one line or a part of
// one, cut between characters, so that a character without a form is known
// by its line.
class converter {
 public:
  converter(const platform::file_system& fs, platform::file to) : fs_(fs), to_(to) {}

  file_result run(platform::file from) {
    std::size_t carry = 0;  // bytes of a character cut by the block's end
    bool first = true;
    for (std::int64_t at = 0;;) {
      int error = 0;
      const long got = fs_.read_at(from, at, in_block + carry, sizeof in_block - carry, error);
      if (got < 0) return failure(error);
      at += got;
      const std::size_t size = carry + static_cast<std::size_t>(got);
      std::size_t whole = size;
      if (got > 0) {
        // Back to the lead byte of the last character, which may be cut.
        while (whole > 0 && is_continuation(in_block[whole - 1])) --whole;
        if (whole > 0) --whole;
      }
      std::string_view text(in_block, whole);
      if (first && text.starts_with("\xef\xbb\xbf")) text.remove_prefix(3);
      if (!text.empty() || got == 0) first = false;
      if (const file_result converted = convert(text);
          !converted.is_ok() || no_form != 0 || unavailable)
        return converted;
      carry = size - whole;
      std::memmove(in_block, in_block + whole, carry);
      if (got == 0) return from_errno(flush());
    }
  }

  int no_form = 0;           // the line of a character without a GBK form; 0: none
  bool unavailable = false;  // the system cannot convert

 private:
  static file_result from_errno(int error) { return error == 0 ? file_result{} : failure(error); }

  file_result convert(std::string_view text) {
    while (!text.empty()) {
      std::size_t size = text.size() < platform::gbk_chunk ? text.size() : platform::gbk_chunk;
      if (const void* line_end = std::memchr(text.data(), '\n', size))
        size = static_cast<std::size_t>(static_cast<const char*>(line_end) - text.data()) + 1;
      else if (size < text.size())
        while (size > 0 && is_continuation(text[size])) --size;
      const std::string_view part(text.data(), size);
      if (holds_private_use(part)) {
        no_form = line_;
        return {};
      }
      if (static_cast<std::size_t>(out_block + sizeof out_block - out_) < 2 * size)
        if (const int error = flush()) return failure(error);
      std::size_t written = 0;
      switch (platform::utf8_to_gbk(part.data(), size, out_, 2 * size, written)) {
        case platform::gbk_outcome::converted:
          break;
        case platform::gbk_outcome::no_form:
          no_form = line_;
          return {};
        case platform::gbk_outcome::unavailable:
          unavailable = true;
          return {};
      }
      // What the converter wrote outside GBK's ranges (code page 936 and the
      // C library both write the euro sign as the single byte 0x80) is no
      // GBK form either.
      gbk_scan gbk;
      gbk.feed(std::string_view(out_, written));
      if (!gbk.is_valid()) {
        no_form = line_;
        return {};
      }
      out_ += written;
      if (part.back() == '\n') ++line_;
      text.remove_prefix(size);
    }
    return {};
  }

  int flush() {
    const int error = fs_.write(to_, out_block, static_cast<std::size_t>(out_ - out_block));
    out_ = out_block;
    return error;
  }

  const platform::file_system& fs_;
  platform::file to_;
  char* out_ = out_block;
  int line_ = 1;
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

file_result take_encoding(data_file& file, file_encoding& encoding) {
  encoding = file_encoding::gbk;
  utf8_scan utf8;
  if (const file_result scanned =
          scan_file(*file.fs, file.handle, utf8, [](const utf8_scan& s) { return s.ruled_out(); });
      !scanned.is_ok())
    return scanned;
  if (!utf8.looks_like_utf8()) return {};
  platform::file scratch;
  if (const int error = file.fs->open_scratch(scratch)) return failure(error);
  converter convert(*file.fs, scratch);
  const file_result converted = convert.run(file.handle);
  if (converted.is_ok() && convert.no_form == 0 && !convert.unavailable) {
    file.converted = scratch;
    encoding = file_encoding::converted;
    return {};
  }
  file.fs->close(scratch);
  if (!converted.is_ok()) return converted;
  if (convert.unavailable) {
    encoding = file_encoding::no_converter;
    return {};
  }
  // Bytes that are GBK as well may be a GBK file that happens to read as
  // UTF-8: in GBK, 稹啊 is one UTF-8 character that GBK has not.
  gbk_scan gbk;
  if (const file_result scanned =
          scan_file(*file.fs, file.handle, gbk, [](const gbk_scan&) { return false; });
      !scanned.is_ok())
    return scanned;
  if (gbk.is_valid()) {
    encoding = file_encoding::gbk_after_all;
    return {};
  }
  return {file_status::no_gbk_form, 0, convert.no_form};
}

int end_before_mark(const data_file& file, std::int64_t offset, bool starts_line,
                    std::int64_t& end) {
  end = -1;
  if (file.fs == nullptr) return 0;
  const platform::file rest = rest_of(file);
  if (!rest.is_open()) return 0;
  platform::file_identity now;
  if (const int error = file.fs->identity_of(rest, now)) return error;
  if (now.size <= offset) return 0;
  // The mark with the byte before it, which tells whether it begins a line.
  char last[4];
  const std::int64_t kept = now.size - offset < 4 ? now.size - offset : 4;
  int error = 0;
  const long got =
      file.fs->read_at(rest, now.size - kept, last, static_cast<std::size_t>(kept), error);
  if (got < 0) return error;
  if (got != kept) return EIO;  // the file is shorter than it said
  const bool whole = kept == now.size - offset;
  const std::size_t mark =
      end_mark_size(std::string_view(last, static_cast<std::size_t>(kept)), whole && starts_line);
  if (mark > 0) end = now.size - static_cast<std::int64_t>(mark);
  return 0;
}

byte_source data_file_source(data_file& file) { return {read_source, &file}; }

void note_tail(data_file& file, std::int64_t offset, std::int64_t end, bool more) {
  if (more) {
    file.tail_offset = offset;
    file.tail_end = end;
    return;
  }
  close_data_file(file);
}

void close_data_file(data_file& file) {
  if (file.fs != nullptr) {
    file.fs->close(file.handle);
    file.fs->close(file.converted);
  }
  file.tail_offset = -1;
  file.tail_end = -1;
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
  const platform::file rest = rest_of(file);
  if (direct != nullptr) return file.fs->copy_rest(rest, file.tail_offset, file.tail_end, *direct);
  static char block[1 << 16];
  for (std::int64_t at = file.tail_offset; file.tail_end < 0 || at < file.tail_end;) {
    std::size_t size = sizeof block;
    if (file.tail_end >= 0 && file.tail_end - at < static_cast<std::int64_t>(size))
      size = static_cast<std::size_t>(file.tail_end - at);
    int error = 0;
    const long got = file.fs->read_at(rest, at, block, size, error);
    if (got < 0) return error;
    if (got == 0) return 0;
    if (const int write_error = to.write(to.context, block, static_cast<std::size_t>(got)))
      return write_error;
    at += got;
  }
  return 0;
}

}  // namespace quillmark
