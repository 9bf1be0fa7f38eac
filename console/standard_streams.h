// The console's streams over descriptors 0 and 1. Unlike stdin and stdout
// they keep the errno of a failed read or write, and tell a terminal that
// went away (a hangup) from a failure.
#pragma once

#include <cstdio>

namespace quillmark {

// The stream that reads descriptor 0. Its end of input comes at the real end
// of input, at a hangup (see signals.h), and after a read that failed; a read
// that SIGHUP or SIGTERM interrupted is the end of input, not a failure.
// Falls back to stdin when the stream cannot be made.
std::FILE* open_console_input();

// The stream that writes descriptor 1. After a write fails, the rest of the
// output is dropped, so the run goes on to its save. A write that fails after
// a hangup is not a failure. Falls back to stdout.
std::FILE* open_console_output();

// The errno of the read that failed, or 0.
int console_input_error();

// The errno of the first write that failed, or 0.
int console_output_error();

}  // namespace quillmark
