// GBK from UTF-8 by the C library's iconv, where the system has it.
#include <iconv.h>

#include <cstdio>
#include <cstdlib>

#include "tests/gbk.h"

namespace quillmark::testing {

std::string gbk(std::string_view utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) std::abort();
  std::string out(utf8.size() * 2 + 1, '\0');
  char* in_p = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out_p = out.data();
  std::size_t out_left = out.size();
  if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<std::size_t>(-1)) {
    std::fprintf(stderr, "no GBK form for: %.*s\n", static_cast<int>(utf8.size()), utf8.data());
    std::abort();
  }
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace quillmark::testing
