// GBK from UTF-8 by Windows' own conversion through UTF-16, code page 936.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "tests/gbk.h"

namespace quillmark::testing {

std::string gbk(std::string_view utf8) {
  // The Windows converters fail on a length of zero, so empty text would otherwise abort below.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // UTF-16 never needs more units than UTF-8 has bytes: 姓 is three bytes but one unit.
  std::wstring wide(utf8.size(), L'\0');
  const int wide_size =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), size);
  BOOL lost = FALSE;
  std::string out(utf8.size() * 2, '\0');
  const int out_size = wide_size > 0
                           ? WideCharToMultiByte(936, 0, wide.data(), wide_size, out.data(),
                                                 static_cast<int>(out.size()), nullptr, &lost)
                           : 0;
  // Zero means a failed call; a character without a GBK form may instead become a default
  // character, which only lost reveals.
  if (out_size <= 0 || lost) {
    std::fprintf(stderr, "no GBK form for: %.*s\n", size, utf8.data());
    std::abort();
  }
  out.resize(static_cast<std::size_t>(out_size));
  return out;
}

}  // namespace quillmark::testing
