// The console window of a double-clicked program is its own and closes as
// it ends; the program then waits for a key so the last message can be read.
#include <windows.h>

#include "platform/console.h"

namespace quillmark::platform {

// The console is set to code page 936 at start (platform/windows/console.cc).
bool console_speaks_gbk() { return true; }

// Started from cmd.exe or PowerShell, the shell is attached to the console
// too; a window opened for a double-click holds this process alone.
bool console_closes_at_exit() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

void wait_for_key() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode)) return;
  // Keys typed before the last message are not the answer to it.
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record;
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) return;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}

}  // namespace quillmark::platform
