// What the start tells of the data file before any typing, where Linux has
// nothing to tell: no read-only attribute (a file without write permission
// is replaced like any other) and no share modes that keep a rename off.
#include "platform/data_folder.h"

namespace quillmark::platform {

bool has_read_only_attribute(const data_folder&) { return false; }

bool is_held_open(const data_folder&) { return false; }

}  // namespace quillmark::platform
