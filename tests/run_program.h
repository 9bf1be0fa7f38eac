// Test helpers: the real binaries in a scratch folder of their own.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::testing {

// The binaries the end-to-end tests run: this build's, or others named in
// the environment (tests/windows_end_to_end names the .exe files).
inline const char* binary_named(const char* variable, const char* built) {
  const char* named = std::getenv(variable);
  return named != nullptr ? named : built;
}
inline const char* const full_binary = binary_named("QUILLMARK_FULL_BINARY", QUILLMARK_BIN);
inline const char* const basic_binary = binary_named("QUILLMARK_BASIC_BINARY", QUILLMARK_BASIC_BIN);

// A fresh temporary folder, removed with everything in it at the end.
class scratch_dir {
 public:
  scratch_dir();
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

struct program_result {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal
};

// Runs `binary` with `dir` as working folder, `input` as standard input. When
// the environment variable QUILLMARK_RUN_UNDER is set, its words come first
// on the command line (tools/memcheck runs every binary under valgrind so).
program_result run_program(const char* binary, const std::string& dir, std::string_view input);
// The same with `arguments` after the binary on its command line.
program_result run_program(const char* binary, const std::string& dir, std::string_view input,
                           const std::vector<std::string>& arguments);

// Runs `words`, a program found on PATH and its arguments, as run_program
// runs a binary, but never under QUILLMARK_RUN_UNDER: for commands that
// start the binary themselves, such as setpriv or strace.
program_result run_command(const std::vector<std::string>& words, const std::string& dir,
                           std::string_view input);

// `text` with the six random letters after each "datain.txt.unsaved-" and
// ".saving-" shown as XXXXXX, so that names of recovery and temporary files
// compare as literals.
std::string masked(std::string text);

// The path of the one recovery file (datain.txt.unsaved-XXXXXX) in `dir`,
// or "" when there is none or more than one.
std::string recovery_file(const std::string& dir);

// The names in `dir`, sorted, one a line.
std::string listing(const std::string& dir);

// Whole-file helpers; read_file returns "<missing>" for a file that is not there.
std::string read_file(const std::string& path);
void write_file(const std::string& path, std::string_view bytes);

}  // namespace quillmark::testing
