#include "platform/data_file.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/linux/identity.h"

namespace quillmark::platform {

file_identity identity_from(const struct stat& st) {
  file_identity identity;
  identity.exists = true;
  identity.device = st.st_dev;
  identity.index = st.st_ino;
  identity.size = st.st_size;
  identity.modified_seconds = st.st_mtim.tv_sec;
  identity.modified_nanoseconds = st.st_mtim.tv_nsec;
  identity.changed_seconds = st.st_ctim.tv_sec;
  identity.changed_nanoseconds = st.st_ctim.tv_nsec;
  identity.links = static_cast<std::uint32_t>(st.st_nlink);
  return identity;
}

open_outcome open_for_load(const char* path, file& f, file_identity& identity, int& error) {
  f = file{};
  identity = file_identity{};
  // O_NONBLOCK lets the open of a FIFO or a device return at once, so that it
  // can be looked at and refused; for a regular file it changes nothing.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    // A socket cannot be opened at all; it is no regular file either.
    return error == ENOENT  ? open_outcome::not_found
           : error == ENXIO ? open_outcome::not_regular
                            : open_outcome::failed;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    error = errno;
    close(fd);
    return open_outcome::failed;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return open_outcome::not_regular;
  }
  identity = identity_from(st);
  f.handle = fd;
  return open_outcome::opened;
}

const char* text_line_end() { return "\n"; }

long read_file(file f, char* buffer, std::size_t size, int& error) {
  for (;;) {
    const ssize_t got = read(static_cast<int>(f.handle), buffer, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno == EINTR) continue;
    error = errno;
    return -1;
  }
}

long read_file_at(file f, std::int64_t offset, char* buffer, std::size_t size, int& error) {
  for (;;) {
    const ssize_t got = pread(static_cast<int>(f.handle), buffer, size, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<long>(got);
    if (errno == EINTR) continue;
    error = errno;
    return -1;
  }
}

int identity_of(file f, file_identity& identity) {
  struct stat st;
  if (fstat(static_cast<int>(f.handle), &st) != 0) return errno;
  identity = identity_from(st);
  return 0;
}

int open_scratch_file(file& f) {
  f = file{};
  int fd = open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // A file system or kernel without unnamed files: a named one, unnamed at once.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    char name[] = "/tmp/quillmark-XXXXXX";
    fd = mkostemp(name, O_CLOEXEC);
    if (fd >= 0) unlink(name);
  }
  if (fd < 0) return errno;
  f.handle = fd;
  return 0;
}

gbk_outcome utf8_to_gbk(const char* utf8, std::size_t size, char* out, std::size_t capacity,
                        std::size_t& out_size) {
  // The C library's GBK, opened once: the first open loads its module. Not
  // a guarded local static, which would need the C++ runtime.
  static bool opened = false;
  static iconv_t converter;
  if (!opened) {
    converter = iconv_open("GBK", "UTF-8");
    opened = true;
  }
  out_size = 0;
  if (converter == reinterpret_cast<iconv_t>(-1)) return gbk_outcome::unavailable;
  // The conversion keeps no state between characters; this only clears what
  // a failed call may have left.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(utf8);
  std::size_t in_left = size;
  char* to = out;
  std::size_t to_left = capacity;
  const std::size_t done = iconv(converter, &in, &in_left, &to, &to_left);
  out_size = capacity - to_left;
  return done == static_cast<std::size_t>(-1) || in_left != 0 ? gbk_outcome::no_form
                                                              : gbk_outcome::converted;
}

int close_file(file& f) {
  if (!f.is_open()) return 0;
  const int error = close(static_cast<int>(f.handle)) == 0 ? 0 : errno;
  f = file{};
  return error;
}

}  // namespace quillmark::platform
