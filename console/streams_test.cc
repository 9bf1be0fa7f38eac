// The console's input and output buffers over sources and sinks in memory:
// when they read and write, what they keep of a failure, and that input
// arriving a few bytes at a time reads as input arriving at once.
#include "console/streams.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "console/line_reads.h"
#include "tests/console_streams.h"

namespace quillmark {
namespace {

using testing::memory_source;
using testing::string_sink;

std::string x(int n) { return std::string(static_cast<std::size_t>(n), 'x'); }

// A source that gives its pieces one per read, then `last` (0 for the end
// of input, -1 for a failure with `error`), counting the reads.
struct scripted_source {
  std::vector<std::string> pieces;
  long last = 0;
  int error = 0;
  std::size_t next = 0;
  int reads = 0;

  static long read(void* context, char* buffer, std::size_t size, int& error) {
    auto& s = *static_cast<scripted_source*>(context);
    ++s.reads;
    if (s.next == s.pieces.size()) {
      error = s.error;
      return s.last;
    }
    const std::string& piece = s.pieces[s.next++];
    EXPECT_LE(piece.size(), size);
    std::memcpy(buffer, piece.data(), piece.size());
    return static_cast<long>(piece.size());
  }
  byte_source source() { return {read, this}; }
};

// A sink that keeps each write apart and fails with the errno values of
// `failures`, one per write, 0 for a write that succeeds.
struct recording_sink {
  std::vector<std::string> writes;
  std::vector<int> failures;

  static int write(void* context, const char* data, std::size_t size) {
    auto& s = *static_cast<recording_sink*>(context);
    s.writes.emplace_back(data, size);
    const std::size_t i = s.writes.size() - 1;
    return i < s.failures.size() ? s.failures[i] : 0;
  }
  byte_sink sink() { return {write, this}; }
  std::string all() const {
    std::string bytes;
    for (const auto& w : writes) bytes += w;
    return bytes;
  }
};

TEST(InputStream, RefillsOnlyWhenEmptyAndFlushesTheTiedOutputFirst) {
  scripted_source source{{"ab", "c"}};
  char in_buffer[8];
  input_stream in(source.source(), in_buffer, sizeof in_buffer);
  recording_sink sink;
  char out_buffer[16];
  output_stream out(sink.sink(), out_buffer, sizeof out_buffer);
  in.tie(&out);

  out.put("prompt");
  EXPECT_EQ(in.get(), 'a');
  EXPECT_EQ(sink.writes, std::vector<std::string>{"prompt"});
  out.put("more");
  EXPECT_EQ(in.get(), 'b');  // read ahead: no read, no flush
  EXPECT_EQ(source.reads, 1);
  EXPECT_EQ(sink.writes, std::vector<std::string>{"prompt"});
  EXPECT_EQ(in.get(), 'c');
  EXPECT_EQ(source.reads, 2);
  EXPECT_EQ(sink.all(), "promptmore");
}

TEST(InputStream, TheEndOfInputIsFinal) {
  scripted_source source{{"a"}};
  char buffer[8];
  input_stream in(source.source(), buffer, sizeof buffer);
  EXPECT_EQ(in.get(), 'a');
  EXPECT_EQ(in.get(), -1);
  source.pieces.push_back("late");  // a source that would give more
  EXPECT_EQ(in.get(), -1);
  EXPECT_FALSE(in.refill());
  EXPECT_EQ(source.reads, 2);
  EXPECT_EQ(in.error(), 0);
}

TEST(InputStream, AFailedReadEndsTheInputAndKeepsItsErrno) {
  scripted_source source{{"ab"}, -1, EIO};
  char buffer[8];
  input_stream in(source.source(), buffer, sizeof buffer);
  shared_line line;
  EXPECT_TRUE(read_command_line(in, line));
  EXPECT_STREQ(line, "ab");
  EXPECT_EQ(in.get(), -1);
  EXPECT_EQ(in.get(), -1);
  EXPECT_EQ(in.error(), EIO);
  EXPECT_EQ(source.reads, 2);
}

TEST(InputStream, PositionCountsTheBytesHandedOutAndUngetGivesOneBack) {
  scripted_source source{{"ab", "c", "de"}};
  char buffer[4];
  input_stream in(source.source(), buffer, sizeof buffer);
  EXPECT_EQ(in.position(), 0);
  EXPECT_EQ(in.get(), 'a');
  EXPECT_EQ(in.get(), 'b');
  EXPECT_EQ(in.position(), 2);
  EXPECT_EQ(in.get(), 'c');  // the first byte of a refill
  in.unget();
  EXPECT_EQ(in.position(), 2);
  EXPECT_EQ(in.get(), 'c');
  EXPECT_TRUE(in.refill());
  EXPECT_EQ(in.ahead(), "de");
  in.consume(1);
  EXPECT_EQ(in.position(), 4);
  EXPECT_EQ(in.get(), 'e');
  EXPECT_EQ(in.get(), -1);
  EXPECT_EQ(in.position(), 5);
}

// Runs the reads named by `reads` in turn ('c' command line, 'm' mode line,
// 'w' word, 'n' number) and tells what each one gave, then what was left.
std::string run_reads(const std::string& input, const std::string& reads, std::size_t chunk) {
  std::string log;
  const auto t = testing::with_console(
      input,
      [&](console io) {
        shared_line line;
        std::strcpy(line, "old");
        for (const char read : reads) {
          bool ok = true;
          if (read == 'n') {
            std::int32_t value = 0;
            switch (read_number(io.in, value)) {
              case number_read::read:
                log += std::to_string(value);
                break;
              case number_read::failed:
                log += "failed";
                break;
              case number_read::ended:
                log += "ended";
                break;
            }
            log += '|';
            continue;
          }
          int length = -1;
          if (read == 'c') ok = read_command_line(io.in, line);
          if (read == 'm') ok = read_mode_line(io.in, line, &length);
          if (read == 'w') ok = read_word(io.in, line);
          log += ok ? std::string(line) : "-";
          log += '|';
        }
        log += "at " + std::to_string(io.in.position());
      },
      chunk, 16);
  return log + ", left " + t.unread;
}

TEST(InputStream, InputInSmallPiecesReadsAsInputAtOnce) {
  const struct {
    std::string input;
    std::string reads;
    std::string expected;  // with all the input in one read
  } cases[] = {
      // With 8 bytes a read, "12345678" comes first and then "9".
      {"123456789 75\n", "nn", "123456789|75|at 12, left \n"},
      {"-2147483648 2147483648\n-", "nnn", "-2147483648|failed|ended|at 24, left "},
      {"  \xd5\xc5\xc8\xfd 88\nESC\n", "wnm", "\xd5\xc5\xc8\xfd|88|\n|at 10, left ESC\n"},
      {"b\n\xd0\xd5\xc3\xfb\nS12 75\nESC\ne", "cmwnmcc",
       "b|\xd0\xd5\xc3\xfb\n|S12|75|\n|ESC|e|at 19, left "},
      {x(1500) + "\nb\nESC", "cmm", x(999) + "|b\n|ESC|at 1506, left "},
      {x(2000) + "\nESC\n", "mmmm", x(999) + "|" + x(999) + "|xx\n|ESC\n|at 2005, left "},
      {" \n+", "nw", "ended|-|at 3, left "},
      {"\t\v" + x(20) + "\tESC 5", "wwn", x(20) + "|ESC|5|at 28, left "},
      {"", "cmwn", "-|-|-|ended|at 0, left "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_reads(c.input, c.reads, 0), c.expected) << c.input;
    for (const std::size_t chunk : {1u, 7u, 8u})
      EXPECT_EQ(run_reads(c.input, c.reads, chunk), c.expected) << c.input << " by " << chunk;
  }
}

TEST(OutputStream, KeepsEveryByteInOrderAcrossTheEdgeOfASmallBuffer) {
  recording_sink sink;
  char buffer[16];
  output_stream out(sink.sink(), buffer, sizeof buffer);
  std::string expected;
  for (int length : {0, 1, 14, 1, 15, 16, 17, 0, 3, 40, 2}) {
    const std::string text(static_cast<std::size_t>(length), static_cast<char>('a' + length % 26));
    out.put(text);
    expected += text;
  }
  for (const auto& w : sink.writes) EXPECT_FALSE(w.empty());
  out.flush();
  EXPECT_EQ(sink.all(), expected);
}

TEST(OutputStream, WritesEachLineAtOnceWhenLineBufferedAndBlocksOtherwise) {
  for (const auto mode : {output_stream::buffering::line, output_stream::buffering::block}) {
    const bool line = mode == output_stream::buffering::line;
    recording_sink sink;
    char buffer[64];
    output_stream out(sink.sink(), buffer, sizeof buffer, mode);
    out.put("first line\n");
    EXPECT_EQ(sink.all(), line ? "first line\n" : "") << line;
    out.put("a prompt, ");
    EXPECT_EQ(sink.all(), line ? "first line\n" : "") << line;
    out.put("then\n");
    EXPECT_EQ(sink.all(), line ? "first line\na prompt, then\n" : "") << line;
    char* p = out.reserve(3);
    std::memcpy(p, "x\ny", 3);
    out.commit(p + 3);
    EXPECT_EQ(sink.all(), line ? "first line\na prompt, then\nx\ny" : "") << line;
    out.flush();
    EXPECT_EQ(sink.all(), "first line\na prompt, then\nx\ny") << line;
  }
}

TEST(OutputStream, ReserveGivesRoomAtTheEndFlushingFirstWhereNeeded) {
  recording_sink sink;
  char buffer[8];
  output_stream out(sink.sink(), buffer, sizeof buffer);
  EXPECT_EQ(out.reserve(9), nullptr);
  out.put("abcde");
  char* p = out.reserve(3);  // fits behind what was put
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "fg", 2);
  out.commit(p + 2);  // takes only what was written
  EXPECT_TRUE(sink.writes.empty());
  p = out.reserve(2);  // one byte left: a flush first
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(sink.all(), "abcdefg");
  std::memcpy(p, "hi", 2);
  out.commit(p + 2);
  out.put("j");
  out.flush();
  EXPECT_EQ(sink.writes, (std::vector<std::string>{"abcdefg", "hij"}));
}

TEST(OutputStream, AfterAFailedWriteTheRestIsDroppedAndTheFirstErrnoKept) {
  recording_sink sink{{}, {0, 0, 0, EPIPE, ENOSPC}};
  char buffer[4];
  output_stream out(sink.sink(), buffer, sizeof buffer);
  out.put("abcd");
  out.put("e");
  out.put("fghij");  // too long for the buffer: written from where it lies
  out.flush();
  EXPECT_EQ(out.error(), 0);
  out.put("kl");
  out.flush();  // fails
  out.put("mnopqrst");
  out.put("u");
  out.flush();
  EXPECT_EQ(out.error(), EPIPE);
  EXPECT_EQ(sink.writes, (std::vector<std::string>{"abcd", "e", "fghij", "kl"}));
}

// A file as a sink: writes land at its offset, which starts at `offset` and
// which another writer may move in between (a shared standard error, or
// another program appending).
struct file_sink {
  long long offset = 0;
  std::vector<std::string> writes;
  std::vector<long long> ends;  // the offset after each write

  static int write(void* context, const char* data, std::size_t size) {
    auto& f = *static_cast<file_sink*>(context);
    f.writes.emplace_back(data, size);
    f.offset += static_cast<long long>(size);
    f.ends.push_back(f.offset);
    return 0;
  }
  static long long where(void* context) { return static_cast<file_sink*>(context)->offset; }
  byte_sink sink() { return {write, this}; }
  sink_offset offset_of() { return {where, this}; }
  std::string all() const {
    std::string bytes;
    for (const auto& w : writes) bytes += w;
    return bytes;
  }
};

TEST(OutputStream, WritesIntoAFileEndOnItsBlocksWhereverTheFileStarts) {
  // Blocks of 16 bytes in a buffer of 24; the texts straddle the blocks, and
  // a piece put together in place crosses one.
  for (const long long start : {0, 1, 15, 16, 37}) {
    SCOPED_TRACE(start);
    file_sink file;
    file.offset = start;
    char buffer[24];
    output_stream out(file.sink(), buffer, 16);
    out.align_to_blocks(file.offset_of(), 16, sizeof buffer);
    std::string expected;
    for (int length : {3, 0, 7, 1, 13, 16, 5, 30, 2, 9, 40, 4}) {
      const std::string text(static_cast<std::size_t>(length),
                             static_cast<char>('a' + length % 26));
      out.put(text);
      expected += text;
      char* p = out.reserve(6);
      ASSERT_NE(p, nullptr);
      std::memcpy(p, "RESERV", 6);
      out.commit(p + 5);
      expected += "RESER";
    }
    ASSERT_GT(file.writes.size(), 6u);
    for (const long long end : file.ends) EXPECT_EQ(end % 16, 0) << end;
    out.flush();
    EXPECT_EQ(file.all(), expected);
  }
}

TEST(OutputStream, AnotherWriterOnTheFileMovesTheEndsOfTheBlocks) {
  file_sink file;
  char buffer[24];
  output_stream out(file.sink(), buffer, 16);
  out.align_to_blocks(file.offset_of(), 16, sizeof buffer);
  out.put(x(10));
  file.offset += 3;  // the block of the file now ends 3 bytes sooner
  out.put(x(10));
  EXPECT_EQ(file.ends, (std::vector<long long>{16}));
  // A flush writes everything; the next write only fills that block up.
  out.put(x(3));
  out.flush();
  EXPECT_EQ(file.ends, (std::vector<long long>{16, 26}));
  file.offset += 9;  // past the end of that block: the next ends 13 bytes on
  out.put(x(6));
  out.put(x(6));
  out.put(x(1));
  EXPECT_EQ(file.ends, (std::vector<long long>{16, 26}));
  out.put(x(2));
  EXPECT_EQ(file.ends, (std::vector<long long>{16, 26, 48}));
  out.flush();
  EXPECT_EQ(file.ends, (std::vector<long long>{16, 26, 48, 50}));
  EXPECT_EQ(file.all(), x(38));
}

TEST(OutputStream, ASinkThatCannotTellItsOffsetGetsWholeBuffers) {
  // Not known from the start: the stream stays as it was, its capacity too.
  file_sink file;
  char buffer[24];
  output_stream out(file.sink(), buffer, 16);
  out.align_to_blocks({[](void*) { return -1LL; }, nullptr}, 16, sizeof buffer);
  out.put(x(10));
  out.put(x(10));
  EXPECT_EQ(file.ends, (std::vector<long long>{10}));
  out.flush();
  EXPECT_EQ(file.ends, (std::vector<long long>{10, 20}));

  // No longer known later: each write then takes what the buffer holds.
  file_sink later;
  bool known = true;
  struct where {
    file_sink* file;
    bool* known;
    static long long offset(void* context) {
      const auto& w = *static_cast<where*>(context);
      return *w.known ? w.file->offset : -1;
    }
  } asked{&later, &known};
  output_stream aligned(later.sink(), buffer, 16);
  aligned.align_to_blocks({where::offset, &asked}, 16, sizeof buffer);
  aligned.put(x(10));
  known = false;
  aligned.put(x(10));
  EXPECT_EQ(later.ends, (std::vector<long long>{20}));
  aligned.flush();
  EXPECT_EQ(later.all(), x(20));
}

}  // namespace
}  // namespace quillmark
