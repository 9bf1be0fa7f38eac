#include "records/save.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quillmark {
namespace {

// The kernel gives up on a path after this many symbolic links (ELOOP); the
// save follows a chain no further than the kernel itself would.
constexpr int max_link_hops = 40;

// The errno of a stream that failed, never 0.
int stream_error() { return errno != 0 ? errno : EIO; }

// Copies `text` into `out` of `size` bytes; false when it does not fit.
bool copy_path(char* out, std::size_t size, const char* text) {
  const std::size_t length = std::strlen(text);
  if (length >= size) return false;
  std::memcpy(out, text, length + 1);
  return true;
}

// Follows `path` through symbolic links to the file that a save must
// replace, so the link itself survives. A path that does not exist (yet) is
// its own target. Returns 0 or an errno.
int resolve_target(const char* path, char (&target)[PATH_MAX]) {
  if (!copy_path(target, sizeof target, path)) return ENAMETOOLONG;
  for (int hops = 0; hops < max_link_hops; ++hops) {
    struct stat st;
    if (lstat(target, &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    char link[PATH_MAX];
    const ssize_t length = readlink(target, link, sizeof link - 1);
    if (length < 0) return errno;
    link[length] = '\0';
    if (link[0] == '/') {
      if (!copy_path(target, sizeof target, link)) return ENAMETOOLONG;
      continue;
    }
    // A relative link is relative to the folder that holds the link.
    char* slash = std::strrchr(target, '/');
    const std::size_t folder = slash != nullptr ? static_cast<std::size_t>(slash - target + 1) : 0;
    if (folder + static_cast<std::size_t>(length) >= sizeof target) return ENAMETOOLONG;
    std::memcpy(target + folder, link, static_cast<std::size_t>(length) + 1);
  }
  return ELOOP;
}

// Flushes the folder that holds `target`, so the rename itself is on disk.
// The file is already replaced by then, so a failure here is not reported.
void sync_folder(const char* target) {
  char folder[PATH_MAX];
  copy_path(folder, sizeof folder, target);
  char* slash = std::strrchr(folder, '/');
  if (slash == nullptr) {
    copy_path(folder, sizeof folder, ".");
  } else if (slash == folder) {
    folder[1] = '\0';  // a file in the root folder: keep the "/"
  } else {
    *slash = '\0';
  }
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Permission bits for the new file: the old file's, or what creating it
// afresh would give.
mode_t new_file_mode(const char* target) {
  struct stat st;
  if (stat(target, &st) == 0) return st.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Writes the records into the open temporary file and puts it on disk.
// Closes `fd` in every case.
int write_temporary(int fd, mode_t mode, const student_table& a, int student_count,
                    const data_file& loaded) {
  if (fchmod(fd, mode) != 0) {
    const int error = errno;
    close(fd);
    return error;
  }
  std::FILE* out = fdopen(fd, "w");
  if (out == nullptr) {
    const int error = errno;
    close(fd);
    return error;
  }
  int error = write_records(out, a, student_count, loaded);
  if (error == 0 && std::fflush(out) != 0) error = stream_error();
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (std::fclose(out) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

int save_data_file(const char* path, const student_table& a, int student_count,
                   const data_file& loaded) {
  char target[PATH_MAX];
  if (const int error = resolve_target(path, target)) return error;
  char temporary[PATH_MAX];
  static constexpr char suffix[] = ".XXXXXX";
  const std::size_t length = std::strlen(target);
  if (length + sizeof suffix > sizeof temporary) return ENAMETOOLONG;
  std::memcpy(temporary, target, length);
  std::memcpy(temporary + length, suffix, sizeof suffix);

  const mode_t mode = new_file_mode(target);
  const int fd = mkostemp(temporary, O_CLOEXEC);
  if (fd < 0) return errno;
  int error = write_temporary(fd, mode, a, student_count, loaded);
  if (error == 0 && std::rename(temporary, target) != 0) error = errno;
  if (error != 0) {
    unlink(temporary);
    return error;
  }
  sync_folder(target);
  return 0;
}

}  // namespace quillmark
