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

}  // namespace

int answer_arguments(int argc, const char* const* argv, output_stream& out, output_stream& err) {
  assert(argc > 1);
  // One unknown argument spoils the whole line, wherever it stands, so that
  // `quillmark --help x` does not pass for a correct call.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (is_help(argument) || is_version(argument)) continue;
    put(err, texts::unknown_argument);
    put_quoted(err, argument);
    put(err, "\n");
    put(err, texts::usage_hint);
    err.flush();
    return 2;
  }
  // The first argument decides between the usage and the version.
  if (is_help(argv[1])) {
    put(out, texts::usage);
    // The Windows console is where the zip's guide is, and no manual page.
    const bool windows = platform::console_speaks_gbk();
    put(out, windows ? texts::usage_details_windows : texts::usage_details_man);
    put(out, windows ? texts::usage_start_windows : texts::usage_start_luit);
  } else {
    put(out, version_line);
    put(out, "\n");
  }
  out.flush();
  return out.error() == 0 ? 0 : 1;
}

}  // namespace quillmark
