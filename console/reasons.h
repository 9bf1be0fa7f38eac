// Why a system call failed, in words a teacher reads.
#pragma once

#include "console/streams.h"

namespace quillmark {

// Writes the reason of `error`, an errno value: in Chinese for the errors a
// teacher meets (a full disk, no permission and the like), otherwise the
// error's symbolic name and the C library's text.
void put_reason(output_stream& out, int error);

}  // namespace quillmark
