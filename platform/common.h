// The parts of the platform floor that are the same on every system: the
// rule for a save's leftover names, the letters of a new file's name, and a
// copy in blocks through the floor's own reads and writes.
#pragma once

#include <cstdint>

#include "platform/data_file.h"
#include "platform/data_folder.h"

namespace quillmark::platform {

// True for the name of a save's temporary file beside `name`: exactly
// `name`, then saving_infix and six of the letters that name_from uses.
bool is_leftover_name(const char* entry, const char* name);

// Six bytes mixed from `seed`, where the system gives no random ones: a new
// file's name only has to be new, which its exclusive create ensures.
void bytes_from_seed(std::uint64_t seed, unsigned char (&bytes)[6]);

// `prefix` and six letters or digits made from `bytes`, in `name`; false
// when that does not fit.
bool name_from(const char* prefix, const unsigned char (&bytes)[6], char (&name)[path_capacity]);

// Copies the bytes of `from` from `offset` up to `end` (to its end where -1)
// onto the end of `to` in blocks. Returns 0 or an errno value.
int copy_in_blocks(file from, std::int64_t offset, std::int64_t end, file to);

}  // namespace quillmark::platform
