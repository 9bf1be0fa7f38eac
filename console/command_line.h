// The command line. Neither program takes arguments, but each answers
// --help, -h and --version, and refuses anything else, before it reads a
// byte of input or touches the data file.
#pragma once

#include "console/streams.h"

namespace quillmark {

// The version the build was made from, as "quillmark X.Y.Z".
extern const char version_line[];

// Answers a command line that holds arguments (argc > 1): --help or -h
// prints the usage to `out`, --version the version line; a command line with
// any other argument prints a message naming the first such argument and a
// hint to `err`. Reads nothing. Returns the exit status: 0, 2 for an unknown
// argument, or 1 when the usage or version could not be written.
// REQUIRES: argc > 1
int answer_arguments(int argc, const char* const* argv, output_stream& out, output_stream& err);

}  // namespace quillmark
