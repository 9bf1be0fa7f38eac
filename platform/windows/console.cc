// The Windows console: the standard handles read and written as bytes with
// ReadFile and WriteFile, the line ends a text-mode stream gives, code page
// 936 while the program runs, and the console's control events.
#include "platform/console.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/windows/console_events.h"
#include "platform/windows/win32.h"

namespace quillmark::platform {
namespace {

// GBK, the Chinese console's own code page.
constexpr UINT gbk_code_page = 936;
// The exit status of a run abandoned by Ctrl-C, as a shell reports SIGINT.
constexpr UINT interrupted_status = 130;
// Windows ends a process about five seconds after a close event; the handler
// waits a little less for the save.
constexpr DWORD close_wait_ms = 4500;
constexpr DWORD cancel_period_ms = 10;
// How long an abandon waits for the main thread to leave its console read.
constexpr DWORD stop_wait_ms = 1000;

// The code pages found at start, to put back; zero when nothing was changed.
UINT input_code_page_before = 0;
UINT output_code_page_before = 0;
std::atomic<bool> code_pages_restored{false};

// Whether each handle was a console: -1 until first asked.
int terminal[3] = {-1, -1, -1};

std::atomic<bool> hangup{false};
std::atomic<bool> close_ends_input{false};
// Set at the start of the save, after which Ctrl-C and Ctrl+Break are
// ignored.
std::atomic<bool> save_begun{false};
// Taken by hold_stop_signals() and by an interrupt's exit, so that no save
// begins between the handler's look at the save and its exit.
CRITICAL_SECTION stop_lock;

// An abandoned run in a window of its own waits for a key. The main thread
// does that itself, at its next call on a standard handle, after its read is
// cancelled: a console that still held a read for it would take the key
// (Wine's does). These ask it to, and tell that it has begun.
DWORD main_thread_id = 0;
std::atomic<bool> abandon_on_main{false};
std::atomic<bool> main_abandons{false};

[[noreturn]] void abandon(bool own_window);

// The main thread, for CancelSynchronousIo, and whether it is inside a
// ReadFile or WriteFile of a standard handle. The handler cancels only such
// a call, never the save's file operations, and keeps cancelling until the
// call returns: a call that had not begun when the first cancel came is
// caught by the next.
HANDLE main_thread = nullptr;
CRITICAL_SECTION io_lock;
bool in_standard_io = false;

// read_input's state: the end of input seen, a byte read but not yet given
// (a CR at the end of a read, until the next byte shows whether a LF follows
// it), and whether the next byte begins a line.
bool input_ended = false;
int held_byte = -1;
bool at_line_start = true;

HANDLE standard_handle(standard stream) {
  static constexpr DWORD ids[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  return GetStdHandle(ids[static_cast<int>(stream)]);
}

void restore_code_pages() {
  if (input_code_page_before == 0 || code_pages_restored.exchange(true)) return;
  SetConsoleCP(input_code_page_before);
  SetConsoleOutputCP(output_code_page_before);
}

extern "C" void restore_code_pages_at_exit() { restore_code_pages(); }

// Cancels the main thread's ReadFile or WriteFile of a standard handle, if
// it is in one. Returns whether it was.
bool cancel_standard_io() {
  EnterCriticalSection(&io_lock);
  const bool busy = in_standard_io;
  if (busy) {
    // CancelIoEx reaches the call through its handle (Wine cancels a pipe
    // read only so); CancelSynchronousIo through the thread, for handles
    // whose calls do not go by the handle's queue.
    for (const standard s : {standard::input, standard::output, standard::error})
      CancelIoEx(standard_handle(s), nullptr);
    if (main_thread != nullptr) CancelSynchronousIo(main_thread);
  }
  LeaveCriticalSection(&io_lock);
  return busy;
}

// Marks the main thread as inside a call on a standard handle; false, and
// not marked, once a hangup ended the input. A handler's own writes, on a
// thread of their own, leave the mark alone.
bool enter_standard_io(bool unless_hung_up) {
  const bool main = GetCurrentThreadId() == main_thread_id;
  if (main && abandon_on_main.exchange(false)) {
    main_abandons.store(true);
    abandon(true);
  }
  EnterCriticalSection(&io_lock);
  const bool go = !(unless_hung_up && hangup.load());
  if (main) in_standard_io = go;
  LeaveCriticalSection(&io_lock);
  return go;
}

void leave_standard_io() {
  if (GetCurrentThreadId() != main_thread_id) return;
  EnterCriticalSection(&io_lock);
  in_standard_io = false;
  LeaveCriticalSection(&io_lock);
}

// The close events: the input ends as a hangup ends it, a read or write
// waiting on a standard handle is cancelled, and the main thread gets what
// Windows grants to save and exit, which ends this thread with the process.
BOOL on_close_event() {
  hangup.store(true);
  for (DWORD waited = 0; waited < close_wait_ms; waited += cancel_period_ms) {
    cancel_standard_io();
    Sleep(cancel_period_ms);
  }
  restore_code_pages();
  return TRUE;
}

// Set from the main thread before each wait for a line: whether records
// changed since the load, and the warning the first Ctrl-C then gives; and
// once, what an abandon writes.
std::atomic<bool> unsaved{false};
std::atomic<bool> warned{false};
std::atomic<const lasting_text*> warning{nullptr};
std::atomic<const lasting_text*> abandoned{nullptr};
std::atomic<const lasting_text*> press_any_key{nullptr};

void write_error(const lasting_text* text) {
  if (text != nullptr) write_standard(standard::error, text->data, text->size);
}

// A console may still edit the line of a read whose caller was cancelled
// (Wine's does, where Windows ends the read at Ctrl-C), and take the keys
// meant for the wait: an Enter put into its input ends that line, and the
// wait then flushes whatever is left.
void finish_cancelled_read() {
  const HANDLE input = standard_handle(standard::input);
  INPUT_RECORD enter[2] = {};
  for (int i = 0; i < 2; ++i) {
    enter[i].EventType = KEY_EVENT;
    enter[i].Event.KeyEvent.bKeyDown = i == 0;
    enter[i].Event.KeyEvent.wRepeatCount = 1;
    enter[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
    enter[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
  }
  DWORD written = 0;
  if (WriteConsoleInputW(input, enter, 2, &written)) Sleep(50);
}

// Asks the main thread to abandon the run at its next call on a standard
// handle, cancelling the one it waits in, if any. True once it does.
bool abandon_on_main_thread() {
  abandon_on_main.store(true);
  for (DWORD waited = 0; !main_abandons.load() && waited < stop_wait_ms;
       waited += cancel_period_ms) {
    cancel_standard_io();
    Sleep(cancel_period_ms);
  }
  return main_abandons.load();
}

// Says that unsaved changes were given up, waits for a key in a window of
// the program's own, and ends the process with the status of an interrupt.
void abandon(bool own_window) {
  if (own_window) finish_cancelled_read();
  if (unsaved.load()) write_error(abandoned.load());
  if (own_window) {
    write_error(press_any_key.load());
    wait_for_key();
  }
  restore_code_pages();
  ExitProcess(interrupted_status);
}

// Ctrl-C and Ctrl-Break abandon the run at once, saying so when there were
// unsaved changes; in a window of the program's own a key is awaited first,
// as after any other end. Once the save has begun, both are ignored. The
// first Ctrl-C of a wait with unsaved changes only warns; the read it cut
// short is read again, so the prompt stands.
BOOL on_interrupt(DWORD event) {
  EnterCriticalSection(&stop_lock);
  if (save_begun.load()) {
    LeaveCriticalSection(&stop_lock);
    return TRUE;
  }
  const lasting_text* const warn = warning.load();
  if (event == CTRL_C_EVENT && unsaved.load() && warn != nullptr && !warned.exchange(true)) {
    LeaveCriticalSection(&stop_lock);
    write_error(warn);
    return TRUE;
  }
  // The lock stays taken: no save begins before the exit.
  const bool own_window = console_closes_at_exit();
  if (own_window && abandon_on_main_thread())
    for (;;) Sleep(INFINITE);
  abandon(own_window);
}

BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return on_interrupt(event);
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (close_ends_input.load()) return on_close_event();
      // Before end_input_on_hangup() the process ends as by default.
      restore_code_pages();
      return FALSE;
    default:
      return FALSE;
  }
}

// Opens the null device in place of a missing standard handle.
int replace_missing(DWORD id, DWORD access) {
  const HANDLE h = GetStdHandle(id);
  if (h != nullptr && h != INVALID_HANDLE_VALUE) return 0;
  const HANDLE null_device = CreateFileA("NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (null_device == INVALID_HANDLE_VALUE) return last_errno();
  return SetStdHandle(id, null_device) ? 0 : last_errno();
}

// Sets both code pages to 936 when standard input or output is a console
// that uses another, and arranges for the old ones to come back.
void use_gbk_console() {
  DWORD mode = 0;
  if (!GetConsoleMode(standard_handle(standard::input), &mode) &&
      !GetConsoleMode(standard_handle(standard::output), &mode))
    return;
  const UINT input_page = GetConsoleCP();
  const UINT output_page = GetConsoleOutputCP();
  if (input_page == 0 || (input_page == gbk_code_page && output_page == gbk_code_page)) return;
  input_code_page_before = input_page;
  output_code_page_before = output_page;
  std::atexit(restore_code_pages_at_exit);
  SetConsoleCP(gbk_code_page);
  SetConsoleOutputCP(gbk_code_page);
}

// One ReadFile of standard input. Returns the bytes read, 0 at the end of
// input, or -1 with `error` set.
long read_raw(char* buffer, std::size_t size, int& error) {
  const DWORD wanted = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  for (;;) {
    if (!enter_standard_io(true)) return 0;
    DWORD got = 0;
    SetLastError(0);
    const BOOL ok = ReadFile(standard_handle(standard::input), buffer, wanted, &got, nullptr);
    const DWORD code_after_read = GetLastError();
    const DWORD code = ok ? 0 : code_after_read;
    leave_standard_io();
    if (ok && got == 0 && code_after_read == ERROR_OPERATION_ABORTED) {
      // Ctrl-C ends a console read with nothing read; the handler, on a
      // thread of its own, ends the process, and until then this is no end
      // of input.
      Sleep(cancel_period_ms);
      continue;
    }
    if (ok) {
      // A console line that begins with Ctrl-Z reads as nothing.
      if (got == 0) input_ended = true;
      return static_cast<long>(got);
    }
    if (hangup.load()) return 0;
    // Cancelled without a hangup: not by us; the read is made again.
    if (code == ERROR_OPERATION_ABORTED) continue;
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) {
      input_ended = true;
      return 0;
    }
    error = errno_from(code);
    return -1;
  }
}

// Turns the "\r\n" of the first `size` bytes of `buffer` into "\n" in place
// and returns how many bytes are left. A CR at the very end is held back
// unless `last`; on a console a line that begins with Ctrl-Z ends the input
// there.
std::size_t translate_input(char* buffer, std::size_t size, bool last) {
  const bool console = is_terminal(standard::input);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = buffer[i];
    if (console && at_line_start && c == '\x1a') {
      input_ended = true;
      return kept;
    }
    if (c == '\r') {
      if (i + 1 == size && !last) {
        held_byte = '\r';
        return kept;
      }
      if (i + 1 < size && buffer[i + 1] == '\n') continue;
    }
    buffer[kept++] = c;
    at_line_start = c == '\n';
  }
  return kept;
}

}  // namespace

int prepare_standard_streams() {
  main_thread_id = GetCurrentThreadId();
  InitializeCriticalSection(&io_lock);
  InitializeCriticalSection(&stop_lock);
  if (const int error = replace_missing(STD_INPUT_HANDLE, GENERIC_READ)) return error;
  if (const int error = replace_missing(STD_OUTPUT_HANDLE, GENERIC_WRITE)) return error;
  if (const int error = replace_missing(STD_ERROR_HANDLE, GENERIC_WRITE)) return error;
  for (const standard s : {standard::input, standard::output, standard::error}) is_terminal(s);
  use_gbk_console();
  // Ctrl-C and the close events from the start: each puts the code pages
  // back before the process ends.
  SetConsoleCtrlHandler(on_console_event, TRUE);
  return 0;
}

bool is_terminal(standard stream) {
  int& known = terminal[static_cast<int>(stream)];
  if (known < 0) {
    DWORD mode = 0;
    known = GetConsoleMode(standard_handle(stream), &mode) ? 1 : 0;
  }
  return known == 1;
}

long read_input(char* buffer, std::size_t size, int& error) {
  if (size == 0) return 0;
  for (;;) {
    if (hangup.load()) return 0;
    if (input_ended && held_byte < 0) return 0;
    std::size_t start = 0;
    if (held_byte >= 0) {
      buffer[0] = static_cast<char>(held_byte);
      held_byte = -1;
      start = 1;
    }
    if (input_ended) return static_cast<long>(translate_input(buffer, start, true));
    long got = 0;
    if (start < size) {
      got = read_raw(buffer + start, size - start, error);
    } else {
      // Room for the held CR alone: the next byte is read aside and kept
      // for the next call unless it is the LF that the CR belongs to.
      char next = 0;
      got = read_raw(&next, 1, error);
      if (got == 1) {
        if (next == '\n') {
          buffer[0] = '\n';
          at_line_start = true;
          return 1;
        }
        held_byte = static_cast<unsigned char>(next);
        at_line_start = false;
        return 1;
      }
    }
    if (got < 0) {
      if (start > 0) held_byte = static_cast<unsigned char>(buffer[0]);
      return -1;
    }
    if (hangup.load()) return 0;
    const std::size_t kept =
        translate_input(buffer, start + static_cast<std::size_t>(got), got == 0);
    // Nothing to give but a held CR: the next read tells what it is.
    if (kept > 0) return static_cast<long>(kept);
    if (input_ended && held_byte < 0) return 0;
  }
}

int write_standard(standard stream, const char* data, std::size_t size) {
  const HANDLE h = standard_handle(stream);
  // Each "\n" goes out as "\r\n", as a text-mode stream writes it. The
  // runs between line feeds are copied whole, and a block goes out only
  // when full: a menu is a handful of lines, a report a few thousand. On the
  // stack, since the console's event thread writes its warning here too.
  char block[1 << 16];
  while (size > 0) {
    std::size_t used = 0;
    // Two bytes stay free for the "\r\n" that may end a run.
    while (size > 0 && sizeof block - used > 2) {
      const std::size_t room = sizeof block - used - 2;
      const std::size_t run = size < room ? size : room;
      const void* line_feed = std::memchr(data, '\n', run);
      const std::size_t plain =
          line_feed != nullptr
              ? static_cast<std::size_t>(static_cast<const char*>(line_feed) - data)
              : run;
      std::memcpy(block + used, data, plain);
      used += plain;
      data += plain;
      size -= plain;
      if (line_feed == nullptr) continue;
      block[used++] = '\r';
      block[used++] = '\n';
      ++data;
      --size;
    }
    for (std::size_t done = 0; done < used;) {
      enter_standard_io(false);
      DWORD wrote = 0;
      const BOOL ok = WriteFile(h, block + done, static_cast<DWORD>(used - done), &wrote, nullptr);
      const DWORD code = ok ? 0 : GetLastError();
      leave_standard_io();
      if (ok && wrote > 0) {
        done += wrote;
        continue;
      }
      // After a close event a write that waited was cancelled: the output
      // is given up so the save can follow.
      if (hangup.load()) return EINTR;
      if (code == ERROR_OPERATION_ABORTED) continue;
      return ok ? EIO : errno_from(code);
    }
  }
  return 0;
}

void widen_output_pipe(std::size_t) {}

// The Windows build writes its blocks as they fill and flushes before every
// read, whatever the handles are.
long long standard_output_offset() { return -1; }

bool standard_input_may_wait() { return true; }

void end_input_on_hangup() {
  if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &main_thread,
                       0, FALSE, DUPLICATE_SAME_ACCESS))
    main_thread = nullptr;
  close_ends_input.store(true);
}

bool hung_up() { return hangup.load(); }

void hold_stop_signals() {
  EnterCriticalSection(&stop_lock);
  save_begun.store(true);
  LeaveCriticalSection(&stop_lock);
}

// A close event during the save has waited in its handler for the save;
// Ctrl-C and Ctrl+Break stay ignored.
void release_stop_signals() {}

bool run_console_event(unsigned long event) {
  return on_console_event(static_cast<DWORD>(event)) != FALSE;
}

void set_interrupt_warning(const lasting_text* text) {
  warned.store(false);
  warning.store(text);
}

void set_abandon_texts(const lasting_text* gone, const lasting_text* key_prompt) {
  abandoned.store(gone);
  press_any_key.store(key_prompt);
}

void set_unsaved_changes(bool changed) { unsaved.store(changed); }

}  // namespace quillmark::platform
