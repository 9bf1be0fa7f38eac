// One run of a program: load datain.txt, run a command loop on the console,
// save datain.txt.
#pragma once

#include "console/console.h"
#include "console/line_reads.h"
#include "records/student_table.h"

namespace quillmark {

using command_loop_function = void (*)(student_table&, int&, shared_line&, console);

// Runs `loop` between the load and the save on the process's standard
// streams, in the working directory. SIGHUP, SIGTERM and a terminal that went
// away end the input as its end does; SIGINT abandons the run unsaved (see
// signals.h). Returns the exit status: 0, or 1 when the data file could not
// be read (nothing is written then), was not saved (the old file is left as
// it was), or a read of the input or a write of the output failed (the save
// has happened by then). A command line with arguments is answered instead
// (see command_line.h), and the data file is not touched.
int run(int argc, char** argv, command_loop_function loop);

}  // namespace quillmark
