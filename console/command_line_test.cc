// The answers to a command line with arguments, with the streams in memory.
#include "console/command_line.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/console_streams.h"
#include "tests/gbk.h"

namespace quillmark {
namespace {

using testing::gbk;

// What one call of answer_arguments leaves behind: the bytes on each stream and the exit status.
// It stays an aggregate, so a table row can spell it as {out, err, status}.
struct answer {
  std::string out, err;
  int status;
};

// Runs answer_arguments over streams in memory with an empty input. The vector is taken by value
// because the program name goes in at index 0: read_arguments starts at index 1, so without it the
// first argument under test would be skipped.
answer answer_to(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "quillmark");
  answer a;
  const testing::transcript t = testing::with_console("", [&](console io) {
    a.status =
        answer_arguments(static_cast<int>(arguments.size()), arguments.data(), io.out, io.err);
  });
  a.out = t.out;
  a.err = t.err;
  return a;
}

// Ends each answer with status 2, after the line that says what was wrong.
const std::string hint = gbk("除 --export 文件名外本程序不带参数；用法见 --help\n");

// `argument` goes in as it stands, so a row has to pass the form put_quoted prints: an Esc byte
// typed in the command line is expected as the four characters \x1b.
std::string refused(const std::string& argument) {
  return gbk("未知参数: ") + argument + "\n" + hint;
}

TEST(AnswerArguments, HelpVersionOrARefusalNamingTheFirstUnknownArgument) {
  const std::string usage = testing::usage();
  // Spelled out rather than taken from version_line, so it has to change together with the version
  // in CMakeLists.txt.
  const std::string version = "quillmark 1.1.0\n";
  const struct {
    std::vector<const char*> arguments;
    answer expected;
  } cases[] = {
      {{"--help"}, {usage, "", 0}},
      {{"-h"}, {usage, "", 0}},
      {{"--version"}, {version, "", 0}},
      {{"--help", "--version"}, {usage, "", 0}},  // the first one decides
      {{"--version", "-h"}, {version, "", 0}},
      {{"x"}, {"", refused("x"), 2}},
      {{""}, {"", refused(""), 2}},
      {{"-"}, {"", refused("-"), 2}},
      {{"--"}, {"", refused("--"), 2}},
      {{"-help"}, {"", refused("-help"), 2}},
      {{"--HELP"}, {"", refused("--HELP"), 2}},
      {{"-hv"}, {"", refused("-hv"), 2}},
      {{"--version="}, {"", refused("--version="), 2}},
      {{"--help", "datain.txt"}, {"", refused("datain.txt"), 2}},
      {{"a", "b"}, {"", refused("a"), 2}},
      // --export takes the next argument as its file; beside --help or
      // --version it is answered as they are, and it is never given twice.
      {{"--export"}, {"", gbk("--export 后面缺少文件名\n") + hint, 2}},
      {{"--help", "--export"}, {"", gbk("--export 后面缺少文件名\n") + hint, 2}},
      {{"--export", "a.csv", "--help"}, {usage, "", 0}},
      {{"--version", "--export", "--help"}, {version, "", 0}},
      {{"--export", "a.csv", "b.csv"}, {"", refused("b.csv"), 2}},
      {{"--export", "a.csv", "--export", "b.csv"}, {"", refused("--export"), 2}},
      {{"--export=a.csv"}, {"", refused("--export=a.csv"), 2}},
      {{"--EXPORT", "a.csv"}, {"", refused("--EXPORT"), 2}},
      // Quoted as messages quote input: an escape sequence cannot act on
      // the terminal.
      {{"\x1b[2J\tx"}, {"", refused("\\x1b[2J\\x09x"), 2}},
  };
  for (const auto& c : cases) {
    // Names the row when a check fails; the brackets keep an empty argument visible.
    std::string shown;
    for (const char* argument : c.arguments) shown += std::string("[") + argument + "]";
    const answer a = answer_to(c.arguments);
    EXPECT_EQ(a.out, c.expected.out) << shown;
    EXPECT_EQ(a.err, c.expected.err) << shown;
    EXPECT_EQ(a.status, c.expected.status) << shown;
  }
}

// A null result sends the command line on to answer_arguments, so a row with null covers both
// wrong lines and those that ask for help or the version.
TEST(ExportArgument, OnlyForExportAndItsFileAlone) {
  const struct {
    std::vector<const char*> arguments;
    const char* file;  // null: no export
  } cases[] = {
      {{"--export", "a.csv"}, "a.csv"},
      {{"--export", "--help"}, "--help"},  // the file, whatever it looks like
      {{"--export", ""}, ""},
      {{"--export"}, nullptr},
      {{"--export", "a.csv", "--help"}, nullptr},
      {{"-h", "--export", "a.csv"}, nullptr},
      {{"--export", "a.csv", "x"}, nullptr},
      {{"x", "--export", "a.csv"}, nullptr},
      {{"--help"}, nullptr},
      {{"export", "a.csv"}, nullptr},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = c.arguments;
    std::string shown;
    for (const char* argument : argv) shown += std::string("[") + argument + "]";
    argv.insert(argv.begin(), "quillmark");
    const char* file = export_file(static_cast<int>(argv.size()), argv.data());
    // Null and "" are different answers: `--export ""` does ask for an export, with an empty file
    // name. So null is tested apart from the text.
    if (c.file == nullptr) {
      EXPECT_EQ(file, nullptr) << shown;
    } else {
      ASSERT_NE(file, nullptr) << shown;
      EXPECT_STREQ(file, c.file) << shown;
    }
  }
}

TEST(AnswerArguments, AnOutputThatCannotBeWrittenGivesStatusOne) {
  // A sink that refuses every write, as a full disk does.
  const byte_sink full{[](void*, const char*, std::size_t) { return ENOSPC; }, nullptr};
  // The version line is 16 bytes and fits the 64-byte buffer, so its failed write may show only at
  // the flush, which answer_arguments does before it looks at out.error().
  for (const char* argument : {"--help", "--version"}) {
    char out_buffer[64], err_buffer[64];
    output_stream out(full, out_buffer, sizeof out_buffer);
    std::string err_bytes;
    output_stream err(testing::string_sink(err_bytes), err_buffer, sizeof err_buffer);
    const char* argv[] = {"quillmark", argument};
    EXPECT_EQ(answer_arguments(2, argv, out, err), 1) << argument;
    // answer_arguments flushes `err` only when it refuses a line. Without this flush a stray
    // message could sit in the buffer and the check below would miss it.
    err.flush();
    EXPECT_EQ(err_bytes, "") << argument;
  }
}

}  // namespace
}  // namespace quillmark
