#include "platform/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

int close_file(file& f) {
  if (!f.is_open()) return 0;
  const int error = close(static_cast<int>(f.handle)) == 0 ? 0 : errno;
  f = file{};
  return error;
}

}  // namespace quillmark::platform
