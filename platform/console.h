// The console as the operating system gives it: standard input, output and
// error as bytes, and the events that end a session (a hangup, a request to
// terminate, a window closed) or abandon it (an interrupt).
#pragma once

#include <cstddef>

namespace quillmark::platform {

enum class standard { input = 0, output = 1, error = 2 };

// Gets the standard streams ready before anything else opens a file: each
// one that is closed is opened on the null device, so that no file opened
// later takes its place, and a write to a closed pipe or past a size limit
// fails with an errno rather than ending the program. Returns 0, or the
// errno value of a failure, after which nothing can be said.
int prepare_standard_streams();

// Whether each stream was a terminal (a console) when this was first asked;
// after a hangup the system may say no more, so the first answer is kept.
bool is_terminal(standard stream);

// Reads at most `size` bytes of standard input. Returns how many, 0 at the
// end of input, or -1 with `error` set. A hangup, a termination request and
// a terminal that went away are the end of input, however the read was
// waiting; an interruption by any other signal is retried.
long read_input(char* buffer, std::size_t size, int& error);

// Writes all `size` bytes to standard output or standard error, however
// many calls that takes. Returns 0 or the errno value of the failure. After
// a hangup a blocked write gives up rather than wait for a reader.
int write_standard(standard stream, const char* data, std::size_t size);

// Asks that a pipe on standard output hold at least `size` bytes, so a block
// goes into it in one write. Does nothing where that cannot be.
void widen_output_pipe(std::size_t size);

// From here on a hangup or a termination request (closing the console
// window, logging off, shutting down) ends the console input; an interrupt
// (Ctrl-C) or a quit (Ctrl-\) still abandons the program at once. A signal
// that was ignored when the program started (nohup) stays ignored.
void end_input_on_hangup();

// True once the input was ended by a hangup, a termination request or a
// terminal that went away.
bool hung_up();

// While held, the events that end or abandon the program wait; at release
// they take effect: an interrupt or a quit ends the program as it would
// have, the others only end the input. The save holds them so that it is never cut in
// half. Not nested.
void hold_stop_signals();
void release_stop_signals();

// True where the console shows and types GBK as it is (the Chinese Windows
// console, set to code page 936 at start); false where a UTF-8 terminal
// needs a converter such as luit between it and the program.
bool console_speaks_gbk();

// True when the console window was opened for this program alone (started
// by a double-click), so that it closes as soon as the program ends.
bool console_closes_at_exit();

// Waits for one key on the console; returns at once when there is none.
void wait_for_key();

// Line editing at a terminal. When standard input is a terminal, this puts
// it into a byte-at-a-time mode without the kernel's echo or line editing
// (its signal keys still work), with the terminal's marks around pasted
// text on, so the program edits each line itself; the settings come back,
// and the marks go off, at exit, on every signal that ends the program, and
// around a stop (Ctrl-Z). `echo` tells whether the program should echo what
// is typed: the terminal echoed before. False, and nothing changed, when
// standard input is no terminal or its settings cannot be had. Called again
// it changes nothing and says the same.
bool start_line_editing(bool& echo);

// Writes what the program echoes to the terminal itself, never into
// standard output's bytes. Does nothing without line editing.
void echo_to_terminal(const char* data, std::size_t size);

// Reads keys as read_input reads standard input, but returns -1 with `error`
// set to EINTR when an interrupt's warning or a stop (the shell's lines) came
// across the line being typed, which then wants showing again. `line_open`
// tells whether that line holds anything. With `soon` it waits about 50 ms
// at most: -1 with EAGAIN when no key came by then.
long read_keys(char* buffer, std::size_t size, bool line_open, bool soon, int& error);

// The width of the terminal that line editing draws on, in columns, read
// again after it was resized; 0 when it is not known.
std::size_t terminal_columns();

// The bytes that the first interrupt writes on standard error while there
// are unsaved changes; they must outlive the program.
void set_interrupt_warning(const char* data, std::size_t size);

// While true, and while the program edits a terminal's lines, the first
// interrupt only writes its warning and the session goes on; the second
// abandons it.
void set_unsaved_changes(bool unsaved);

}  // namespace quillmark::platform
