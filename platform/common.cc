/*
 * Makes and recognises temporary file names and copies byte ranges between files; name_from and
 * is_leftover_name share one alphabet, so a change to it also changes which existing files count
 * as leftovers.
 */
#include "platform/common.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/data_folder.h"

namespace quillmark::platform {
namespace {

// The letters of a new file's name; a leftover's name is made of them only.
constexpr char name_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

bool is_leftover_name(const char* entry, const char* name) {
  const std::size_t length = std::strlen(name);
  const std::size_t infix = sizeof saving_infix - 1;
  // Checked first, so that both memcmp calls stay inside `entry` and the loop sees exactly six
  // letters.
  if (std::strlen(entry) != length + infix + 6) return false;
  if (std::memcmp(entry, name, length) != 0) return false;
  if (std::memcmp(entry + length, saving_infix, infix) != 0) return false;
  for (const char* p = entry + length + infix; *p != '\0'; ++p)
    if (std::memchr(name_alphabet, *p, sizeof name_alphabet - 1) == nullptr) return false;
  return true;
}

// The same seed gives the same six bytes; the first is the seed's own low byte, taken before any
// mixing.
void bytes_from_seed(std::uint64_t seed, unsigned char (&bytes)[6]) {
  for (unsigned char& b : bytes) {
    b = static_cast<unsigned char>(seed);
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    seed ^= seed >> 29;
  }
}

bool name_from(const char* prefix, const unsigned char (&bytes)[6], char (&name)[path_capacity]) {
  char letters[7];
  // The alphabet has 62 letters, so byte 255 gives index 7, the letter H.
  for (int i = 0; i < 6; ++i) letters[i] = name_alphabet[bytes[i] % (sizeof name_alphabet - 1)];
  letters[6] = '\0';
  const int length = std::snprintf(name, sizeof name, "%s%s", prefix, letters);
  // snprintf returns the length it needed, so a name cut short shows as a length of at least
  // sizeof name.
  return length >= 0 && static_cast<std::size_t>(length) < sizeof name;
}

int copy_in_blocks(file from, std::int64_t offset, std::int64_t end, file to) {
  // One copy runs at a time; the block need not be on the stack.
  static char block[1 << 16];
  for (std::int64_t at = offset; end < 0 || at < end;) {
    std::size_t size = sizeof block;
    // The last block is cut to fit: from 0 to 70000 the reads ask for 65536 and then 4464 bytes.
    if (end >= 0 && end - at < static_cast<std::int64_t>(size))
      size = static_cast<std::size_t>(end - at);
    int error = 0;
    const long got = read_file_at(from, at, block, size, error);
    if (got < 0) return error;
    // A source that ends before `end` is no error.
    if (got == 0) return 0;
    if (const int write_error = write_file(to, block, static_cast<std::size_t>(got)))
      return write_error;
    at += got;
  }
  return 0;
}

}  // namespace quillmark::platform
