// Windows' console edits each line itself, GBK included, so the program's
// own line editing never starts there and these do nothing.
#include "platform/console.h"

namespace quillmark::platform {

bool start_line_editing(bool& echo) { return echo = false; }
void echo_to_terminal(const char*, std::size_t) {}
long read_keys(char* buffer, std::size_t size, bool, bool, int& error) {
  return read_input(buffer, size, error);
}
std::size_t terminal_columns() { return 0; }

}  // namespace quillmark::platform
