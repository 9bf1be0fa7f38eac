#include "console/command_line.h"

#include <cassert>
#include <string_view>

#include "console/output.h"
#include "console/texts.h"
#include "platform/console.h"

namespace quillmark {

// QUILLMARK_VERSION comes from project() in CMakeLists.txt.
const char version_line[] = "quillmark " QUILLMARK_VERSION;

namespace {

bool is_help(std::string_view argument) { return argument == "--help" || argument == "-h"; }
bool is_version(std::string_view argument) { return argument == "--version"; }
constexpr std::string_view export_option = "--export";

// What a command line asks for, read once by both entry points.
struct reading {
  const char* export_file = nullptr;  // the FILE of --export FILE
  int answer = 0;                     // the first --help, -h or --version; 0: none
  int wrong = 0;                      // the first argument not understood; 0: none
  bool export_without_file = false;   // --export is the last argument
};

reading read_arguments(int argc, const char* const* argv) {
  reading r;
  // One wrong argument spoils the whole line, wherever it stands, so that
  // `quillmark --help x` does not pass for a correct call.
  for (int i = 1; i < argc && r.wrong == 0 && !r.export_without_file; ++i) {
    const std::string_view argument = argv[i];
    if (is_help(argument) || is_version(argument)) {
      if (r.answer == 0) r.answer = i;
    } else if (argument == export_option && r.export_file == nullptr) {
      // The next argument is the file, whatever it looks like.
      if (i + 1 == argc)
        r.export_without_file = true;
      else
        r.export_file = argv[++i];
    } else {
      r.wrong = i;
    }
  }
  return r;
}

}  // namespace

const char* export_file(int argc, const char* const* argv) {
  const reading r = read_arguments(argc, argv);
  return r.wrong == 0 && !r.export_without_file && r.answer == 0 ? r.export_file : nullptr;
}

int answer_arguments(int argc, const char* const* argv, output_stream& out, output_stream& err) {
  assert(argc > 1);
  const reading r = read_arguments(argc, argv);
  if (r.wrong != 0 || r.export_without_file) {
    if (r.wrong != 0) {
      put(err, texts::unknown_argument);
      put_quoted(err, argv[r.wrong]);
      put(err, "\n");
    } else {
      put(err, texts::export_needs_file);
    }
    put(err, texts::usage_hint);
    err.flush();
    return 2;
  }
  assert(r.answer != 0);
  // The first of them decides between the usage and the version.
  if (is_help(argv[r.answer])) {
    put(out, texts::usage);
    put(out, platform::console_speaks_gbk() ? texts::usage_start_windows : texts::usage_start_luit);
  } else {
    put(out, version_line);
    put(out, "\n");
  }
  out.flush();
  return out.error() == 0 ? 0 : 1;
}

}  // namespace quillmark
