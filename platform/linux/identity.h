// The identity of a file from what stat tells of it; shared by the data
// file's and the save's looks.
//
// This floor is Linux's: a BSD or macOS port would replace O_PATH, getdents64,
// copy_file_range, renameat2, getrandom, SI_KERNEL and Linux's access-list
// attribute with O_SEARCH or plain descriptors, readdir, read and write,
// link and unlink, arc4random_buf and acl_get_fd.
#pragma once

#include <sys/stat.h>

#include "platform/data_file.h"

namespace quillmark::platform {

file_identity identity_from(const struct stat& st);

}  // namespace quillmark::platform
