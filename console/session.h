// One run of a program: load datain.txt, run a command loop on the console,
// save datain.txt.
#pragma once

#include "console/console.h"
#include "platform/file_system.h"
#include "records/class_book.h"

namespace quillmark {

using command_loop_function = void (*)(class_book&, console);

// Runs `loop` between the load and the save on the process's standard
// streams, in the working directory. A hangup, a termination request and a
// terminal that went away end the input as its end does; an interrupt
// before the save abandons the run unsaved, and once the save has begun is
// ignored. Returns the exit status: 0, or 1 when the data
// file could not be read (nothing is written then), was not saved (the old
// file is left as it was), or a read of the input or a write of the output
// failed (the save has happened by then). A command line with arguments is
// answered instead (see command_line.h), and the data file is not touched.
int run(int argc, char** argv, command_loop_function loop);
// The same through the file operations `fs` instead of the system's own:
// for a check that watches or delays a step of the load or the save.
int run(int argc, char** argv, command_loop_function loop, const platform::file_system& fs);

}  // namespace quillmark
