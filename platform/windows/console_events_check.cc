// The console events' paths under Wine, which cannot close a console window:
// the handler is run on a thread of its own, as Windows runs it, while the
// main thread waits in a read of standard input. Run with standard input a
// pipe that stays open and silent (`sleep 20 | wine console_events_check.exe
// CASE`), or, for "close", the console of a terminal (tmux): Wine 8 cancels
// a waiting console read but not a waiting pipe read. The exit status tells
// the outcome: 0 passed, 130 where an interrupt must end the process,
// anything else failed. Each case runs in a fresh working folder of its own,
// where "interrupt-held" makes, loads and saves datain.txt.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/session.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/windows/console_events.h"

namespace {

using namespace quillmark::platform;
namespace platform = quillmark::platform;

DWORD WINAPI send_event_later(void* event) {
  Sleep(300);
  run_console_event(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(event)));
  return 0;
}

void send_from_thread(DWORD event) {
  CreateThread(nullptr, 0, send_event_later, reinterpret_cast<void*>(std::uintptr_t{event}), 0,
               nullptr);
}

int fail(const char* why) {
  std::fprintf(stderr, "failed: %s\n", why);
  return 1;
}

// A close event ends the read that waits, and every later one.
int close_ends_the_waiting_read(DWORD event) {
  end_input_on_hangup();
  send_from_thread(event);
  char buffer[64];
  int error = 0;
  const ULONGLONG start = GetTickCount64();
  if (read_input(buffer, sizeof buffer, error) != 0) return fail("the read gave bytes");
  if (GetTickCount64() - start > 2000) return fail("the read ended late");
  if (!hung_up()) return fail("no hangup noted");
  if (read_input(buffer, sizeof buffer, error) != 0) return fail("a later read gave bytes");
  return 0;
}

// A read that begins after a close event finds the end of input at once.
int read_after_close_ends() {
  end_input_on_hangup();
  send_from_thread(CTRL_CLOSE_EVENT);
  Sleep(800);
  char buffer[64];
  int error = 0;
  if (!hung_up()) return fail("no hangup noted");
  if (read_input(buffer, sizeof buffer, error) != 0) return fail("the read gave bytes");
  return 0;
}

// Before end_input_on_hangup() a close event is left to the default action.
int close_before_end_input_is_not_handled() {
  if (run_console_event(CTRL_CLOSE_EVENT)) return fail("the event was handled");
  return hung_up() ? fail("a hangup noted") : 0;
}

// Once the save has begun Ctrl-C and Ctrl+Break are ignored, at the release
// too, and the process goes on to tell the save's outcome.
int interrupt_ignored_in_the_save() {
  set_unsaved_changes(true);
  hold_stop_signals();
  if (!run_console_event(CTRL_C_EVENT)) return fail("the interrupt was not handled");
  if (!run_console_event(CTRL_BREAK_EVENT)) return fail("the break was not handled");
  release_stop_signals();
  if (!run_console_event(CTRL_C_EVENT)) return fail("the interrupt after the save was not handled");
  std::fprintf(stderr, "still running after the save\n");
  return 0;
}

// The session's own save, with an interrupt sent from the handler's thread
// once the new file is on disk: the interrupt is ignored, the save goes on
// to replace the data file (told by "replaced"), and the status is the
// save's. The file operations
// are the system's, with the new file's flush and the replace watched.
platform::file_system watched_files;

DWORD WINAPI interrupt_now(void*) {
  run_console_event(CTRL_C_EVENT);
  return 0;
}

int sync_then_interrupt(platform::file f) {
  const int error = platform::system_files().sync(f);
  if (const HANDLE thread = CreateThread(nullptr, 0, interrupt_now, nullptr, 0, nullptr)) {
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
  }
  return error;
}

int put_in_place_and_tell(const platform::data_folder& folder, const char* temporary,
                          bool old_exists) {
  const int error = platform::system_files().put_in_place(folder, temporary, old_exists);
  if (error == 0) std::fprintf(stderr, "replaced\n");
  return error;
}

int interrupt_during_the_save(char** argv) {
  FILE* data = std::fopen("datain.txt", "wb");
  if (data == nullptr) return fail("no data file made");
  std::fputs("A  1  90\n", data);
  std::fclose(data);
  watched_files = platform::system_files();
  watched_files.sync = sync_then_interrupt;
  watched_files.put_in_place = put_in_place_and_tell;
  // No commands: the session goes from the load straight to the save.
  return quillmark::run(
      1, argv, [](quillmark::class_book&, quillmark::console) {}, watched_files);
}

const lasting_text warning = {"warned\n", 7};
const lasting_text abandoned = {"given up\n", 9};
const lasting_text press_any_key = {"press a key\n", 12};

// With unsaved changes the first Ctrl-C of each wait only warns, on
// standard error; the second of a wait ends the process with status 130,
// saying that the changes were given up.
int interrupt_warns_first() {
  set_abandon_texts(&abandoned, &press_any_key);
  set_interrupt_warning(&warning);
  set_unsaved_changes(true);
  if (!run_console_event(CTRL_C_EVENT)) return fail("the first interrupt was not handled");
  // A line was entered: the next wait warns again.
  set_interrupt_warning(&warning);
  if (!run_console_event(CTRL_C_EVENT))
    return fail("the interrupt of the next wait was not handled");
  run_console_event(CTRL_C_EVENT);
  return fail("the second interrupt did not end the process");
}

// Ctrl+Break never warns, and says what it gave up.
int break_abandons_at_once() {
  set_abandon_texts(&abandoned, &press_any_key);
  set_interrupt_warning(&warning);
  set_unsaved_changes(true);
  run_console_event(CTRL_BREAK_EVENT);
  return fail("the break did not end the process");
}

// Standard input through a pipe, written a piece at a time: a "\r\n" split
// between two reads is one line end, as one within a read is; a CR alone
// stays a CR, also the last byte of the input.
int line_ends_across_reads() {
  HANDLE reader = nullptr, writer = nullptr;
  if (!CreatePipe(&reader, &writer, nullptr, 0) || !SetStdHandle(STD_INPUT_HANDLE, reader))
    return fail("no pipe");
  const struct {
    const char* written;  // null: the pipe is closed
    const char* read;
  } steps[] = {{"a\r", "a"}, {"\nb\r\n", "\nb\n"}, {"c\r", "c"},
               {"d", "\rd"}, {"e\r", "e"},         {nullptr, "\r"}};
  for (const auto& step : steps) {
    DWORD wrote = 0;
    if (step.written == nullptr) {
      CloseHandle(writer);
    } else if (!WriteFile(writer, step.written, static_cast<DWORD>(std::strlen(step.written)),
                          &wrote, nullptr)) {
      return fail("no write");
    }
    char buffer[64];
    int error = 0;
    const long got = read_input(buffer, sizeof buffer, error);
    if (got < 0 || std::string_view(buffer, static_cast<std::size_t>(got)) != step.read) {
      std::fprintf(stderr, "after %s: ", step.written != nullptr ? step.written : "the end");
      return fail("not the bytes expected");
    }
  }
  std::fprintf(stderr, "joined\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* which = argc > 1 ? argv[1] : "";
  // The session prepares the streams itself.
  if (std::strcmp(which, "interrupt-held") == 0) return interrupt_during_the_save(argv);
  if (prepare_standard_streams() != 0) return fail("no streams");
  if (std::strcmp(which, "close") == 0) return close_ends_the_waiting_read(CTRL_CLOSE_EVENT);
  if (std::strcmp(which, "logoff") == 0) return close_ends_the_waiting_read(CTRL_LOGOFF_EVENT);
  if (std::strcmp(which, "shutdown") == 0) return close_ends_the_waiting_read(CTRL_SHUTDOWN_EVENT);
  if (std::strcmp(which, "read-after-close") == 0) return read_after_close_ends();
  if (std::strcmp(which, "close-early") == 0) return close_before_end_input_is_not_handled();
  if (std::strcmp(which, "interrupt-in-save") == 0) return interrupt_ignored_in_the_save();
  if (std::strcmp(which, "interrupt-warns-first") == 0) return interrupt_warns_first();
  if (std::strcmp(which, "break") == 0) return break_abandons_at_once();
  if (std::strcmp(which, "line-ends-across-reads") == 0) return line_ends_across_reads();
  if (std::strcmp(which, "interrupt") == 0) {
    run_console_event(CTRL_C_EVENT);
    return fail("the interrupt did not end the process");
  }
  return fail("no such case");
}
