// The signals of a run: which of them end the console input, which wait for
// the save, and which are ignored so that a failed write is only a failure.
#pragma once

#include <signal.h>

namespace quillmark {

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, so that
// no file the program opens later can take a standard stream's place. Call it
// before anything else opens a file. Returns 0, or the errno of a failed open.
int open_closed_standard_descriptors();

// Ignores SIGPIPE and SIGXFSZ: a write to a closed pipe or past the file-size
// limit then fails with EPIPE or EFBIG, as other failed writes do.
void ignore_write_signals();

// From here on SIGHUP and SIGTERM end the console input: the next read of
// descriptor 0, or the one they interrupt, finds the end of input. SIGINT
// keeps its default action. Where /dev/null cannot be opened the two keep
// theirs too.
void end_input_on_hangup();

// True once SIGHUP or SIGTERM arrived or the terminal went away.
bool hung_up();

// Notes that the terminal went away (a read or write of it failed with EIO):
// the same as SIGHUP, whose signal may come later or never.
void note_hangup();

// While one of these lives, SIGHUP, SIGTERM and SIGINT wait. When it ends they
// take effect: SIGINT ends the program as Ctrl-C does, the other two only
// note a hangup.
class stop_signals_held {
 public:
  stop_signals_held();
  ~stop_signals_held();
  stop_signals_held(const stop_signals_held&) = delete;
  stop_signals_held& operator=(const stop_signals_held&) = delete;

 private:
  sigset_t before_;  // the mask to restore
};

}  // namespace quillmark
