// The symbolic names of the system's error numbers (errno values).
#pragma once

namespace quillmark::platform {

// "ENOSPC" for ENOSPC and so on; null for a number this system does not
// name.
const char* error_name(int error);

}  // namespace quillmark::platform
