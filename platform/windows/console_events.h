// The console events of the Windows build, open to a test: Wine cannot close
// a console window, so a test runs the close handler's path by calling it.
#pragma once

namespace quillmark::platform {

// Runs the console control handler for `event` (CTRL_C_EVENT,
// CTRL_CLOSE_EVENT, ...) on the calling thread, as Windows would run it on a
// thread of its own. Returns what the handler returns to Windows: true when
// the event was handled. A close event returns only after its wait, a
// Ctrl-C outside a save ends the process.
bool run_console_event(unsigned long event);

}  // namespace quillmark::platform
