// The console's streams over descriptors 0 and 1. Unlike stdin and stdout
// they keep the errno of a failed read or write, and tell a terminal that
// went away (a hangup) from a failure.
#pragma once

#include <cstdio>
#include <string_view>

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

// Hands `text` to the console's output stream to be written, at its next
// flush, straight from where it lies rather than copied into the stream's
// buffer, in its place among the bytes put before and after it. False, with
// nothing done, where that is not possible: `out` is another stream, or it
// is line buffered or unbuffered, or its buffer is empty, or `text` is too
// short to be worth it; the caller then puts it as usual.
// REQUIRES: the bytes of `text` stay as they are until release_in_place(out).
bool put_in_place(std::FILE* out, std::string_view text);

// Writes out what put_in_place handed over, so that its bytes may change.
void release_in_place(std::FILE* out);

// Whether descriptors 0 and 1 were terminals when their streams were made.
bool console_input_is_terminal();
bool console_output_is_terminal();

// The errno of the read that failed, or 0.
int console_input_error();

// The errno of the first write that failed, or 0.
int console_output_error();

}  // namespace quillmark
