// A POSIX terminal is no window of the program's own, and speaks the
// encoding of its locale, which for most is UTF-8.
#include "platform/console.h"

namespace quillmark::platform {

bool console_speaks_gbk() { return false; }

bool console_closes_at_exit() { return false; }

void wait_for_key() {}

}  // namespace quillmark::platform
