/*
 * Looks an error up by its symbolic name in a table of reasons, falling back to the name and
 * strerror's text.
 */
#include "console/reasons.h"

#include <cstring>

#include "console/output.h"
#include "console/texts.h"
#include "platform/errors.h"

namespace quillmark {

void put_reason(output_stream& out, int error) {
  const char* name = platform::error_name(error);
  if (name != nullptr) {
    for (const texts::error_reason& known : texts::error_reasons) {
      if (known.name == name) {
        put(out, known.reason);
        return;
      }
    }
    put(out, name);
    put(out, " ");
  }
  // Without a name, this text stands alone.
  put(out, std::strerror(error));
}

}  // namespace quillmark
