// A step of a save that another program can hold up for a moment, tried
// again as the operations say it is worth it.
#pragma once

#include "platform/file_system.h"

namespace quillmark {

// The wait before try `attempt` + 2 of a held-up step: a little longer each
// time, 1.95 s in all over the twelve retries Windows asks for.
inline int retry_pause(int attempt) { return 25 * (attempt + 1); }

// Runs step(), which renames onto, replaces or removes `target`, again while
// it fails in a way that a short wait may mend, waiting a little longer each
// time. Returns 0 or the errno value of the last attempt.
template <class Step>
int with_retries(const platform::file_system& fs, const char* target, Step step) {
  for (int attempt = 0;; ++attempt) {
    const int error = step();
    if (error == 0 || attempt >= fs.retries || !fs.worth_retrying(target, error)) return error;
    fs.pause(retry_pause(attempt));
  }
}

}  // namespace quillmark
