// The process's console: standard input, output and error as the streams of
// console/streams.h, each over its descriptor through platform/console.h.
// Unlike the bare descriptors they keep the errno value of a failed read or
// write, and tell a terminal that went away (a hangup) from a failure.
#pragma once

#include "console/console.h"
#include "records/class_book.h"

namespace quillmark {

// Makes the three streams, once per process, and returns them. A person at a
// terminal sees every line, each prompt before the program waits (the
// output is flushed at each line break and before each read of input); a
// script gets large writes and large reads. Standard error is buffered the
// same way: a warning put together from several pieces goes out whole.
// REQUIRES: platform::prepare_standard_streams() has been called.
console open_standard_console();

// Whether standard input and output were terminals when the streams were
// made.
bool console_input_is_terminal();
bool console_output_is_terminal();

// The errno value of the read that failed, or 0. The end of input that a
// hangup brings is no failure.
int console_input_error();

// The errno value of the first write of standard output that failed, or 0.
// After a failure the rest of the output is dropped, so the run goes on to
// its save; a write that fails after a hangup is no failure.
int console_output_error();

// When standard input is a terminal, the program edits the lines typed
// there itself from now on (console/line_editor.h). Call before the load,
// so that keys typed during it are echoed once, by the program, when they
// are read.
void take_terminal_keys();

// As take_terminal_keys(), and while `book` has changed since this call
// the first interrupt only warns. Call after the load.
void edit_terminal_lines(const class_book& book);

// Before the save: nothing is unsaved any more, so an interrupt ends the
// program as it always would.
void forget_changes();

}  // namespace quillmark
