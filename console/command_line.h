// The command line. Neither program takes arguments but --export FILE, and
// each answers --help, -h and --version, and refuses anything else, before it
// reads a byte of input or touches the data file.
#pragma once

#include "console/streams.h"

namespace quillmark {

// The version the build was made from, as "quillmark X.Y.Z".
extern const char version_line[];

// The FILE of a command line that asks for an export: --export FILE, with
// no --help, -h or --version beside it and nothing else; null for any other
// command line.
const char* export_file(int argc, const char* const* argv);

// Answers a command line that holds arguments (argc > 1) and asks for no
// export: --help or -h prints the usage to `out`, --version the version
// line; a command line with any other argument prints a message naming the
// first such argument and a hint to `err`, and so does --export with no FILE
// after it. --export FILE beside --help or --version is answered as they
// are. Reads nothing. Returns the exit status: 0, 2 for a wrong argument, or
// 1 when the usage or version could not be written.
// REQUIRES: argc > 1 and export_file(argc, argv) is null
int answer_arguments(int argc, const char* const* argv, output_stream& out, output_stream& err);

}  // namespace quillmark
