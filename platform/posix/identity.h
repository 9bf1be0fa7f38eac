// The identity of a file from what stat tells of it; shared by the data
// file's and the save's looks.
#pragma once

#include <sys/stat.h>

#include "platform/data_file.h"

namespace quillmark::platform {

file_identity identity_from(const struct stat& st);

}  // namespace quillmark::platform
