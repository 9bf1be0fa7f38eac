// Test helpers: the real binaries in a scratch folder of their own, started
// in one way for every test, and what they leave there. Each test also has
// a temporary folder of its own, which TMPDIR names while it runs.
#pragma once

#include <sys/types.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/terminal.h"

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

// --- Starting a program ----------------------------------------------------

// What start_program gives a program as a standard stream besides a
// descriptor of the test's own.
constexpr int null_device = -1;   // /dev/null
constexpr int the_terminal = -2;  // the terminal named in controlling_terminal

// The test's descriptors, or the above, that become a program's standard
// input, output and error.
struct program_streams {
  int in, out, err;
};

struct program_session {
  // A terminal's name: the program starts in a session of its own and opens
  // it as its standard input, as a login does, so that it is its controlling
  // terminal: a key such as Ctrl-C typed there, or its closing, signals the
  // program. Its standard input must then be the_terminal, and its output
  // and error may be.
  std::string controlling_terminal;
  // SIGHUP ignored from the start, as nohup starts a program.
  bool hangup_ignored = false;
};

// Starts `words`, a program (looked for on PATH where its name has no slash)
// and its arguments, in the folder `dir`, and returns its process id; where
// it cannot be started, the test program aborts.
pid_t start_program(const std::vector<std::string>& words, const std::string& dir,
                    program_streams streams, const program_session& session = {});

// A pipe whose ends are closed in a started program, except where given as
// one of its streams.
struct pipe_ends {
  int read = -1, write = -1;
};
pipe_ends make_pipe();

// A program that the test drives while it runs: it waits for input where a
// teacher would type. Its outputs are pipes; its input a pipe too, or, with
// `on_terminal`, a terminal without echo, as a teacher's is, so that it
// waits at its menu and shows each warning before it waits.
class live_program {
 public:
  live_program(const std::vector<std::string>& words, const std::string& dir,
               bool on_terminal = false);
  ~live_program();
  live_program(const live_program&) = delete;
  live_program& operator=(const live_program&) = delete;

  pid_t pid() const { return pid_; }
  const program_result& so_far() const { return result_; }

  // Reads both outputs until standard output holds `text` and standard
  // error `err_text`; false after five seconds without them.
  bool wait_for(const std::string& text, const std::string& err_text = "");

  void type(const std::string& text);

  // Types `input`, ends the input (with the end-of-input key on a terminal)
  // and collects the rest of the run.
  program_result finish(const std::string& input);

  // Sends `signal_number` and collects the rest of the run.
  program_result signal_and_collect(int signal_number);

  // Ends the program at once with SIGKILL, as a crash would.
  void kill_now();

 private:
  program_result collect();

  // The terminal, which the session's end would hang up, stays open until
  // the program is gone.
  std::unique_ptr<terminal> tty_;
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  program_result result_;
};

// --- What the programs leave ----------------------------------------------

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
