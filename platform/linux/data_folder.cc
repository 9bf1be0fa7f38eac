#include "platform/data_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/common.h"

namespace quillmark::platform {
namespace {

// The kernel gives up on a path after this many symbolic links (ELOOP); the
// walk follows a chain no further than the kernel itself would.
constexpr int max_link_hops = 40;

// Copies `length` bytes of `text` into `out` as a string; false when they do
// not fit.
bool copy_text(char* out, std::size_t size, const char* text, std::size_t length) {
  if (length >= size) return false;
  std::memcpy(out, text, length);
  out[length] = '\0';
  return true;
}

// Opens a folder so that it can be locked and read; a folder that may be
// searched but not read is still opened, for the save, without the lock.
int open_folder(int at, const char* path) {
  const int fd = openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return fd;
  return openat(at, path, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Moves `folder.shown` to the folder part of a link's text: replaced by it
// when the link is absolute, extended by it otherwise. A name too long to
// show is shown without its folder.
void show_folder(data_folder& folder, const char* part, std::size_t length) {
  char joined[path_capacity];
  const std::size_t kept = part[0] == '/' ? 0 : std::strlen(folder.shown);
  if (kept + length + 1 >= sizeof joined) {
    folder.shown[0] = '\0';
    return;
  }
  std::memcpy(joined, folder.shown, kept);
  std::memcpy(joined + kept, part, length);
  joined[kept + length] = '/';
  joined[kept + length + 1] = '\0';
  std::memcpy(folder.shown, joined, kept + length + 2);
}

// Moves to the file that `text` names from `at`: on return `at` is the
// folder of the text (the kernel follows any link among its folders) and
// `folder.name` its last part. Returns 0 or an errno.
int enter(int& at, data_folder& folder, char* text) {
  const char* slash = std::strrchr(text, '/');
  const char* leaf = slash != nullptr ? slash + 1 : text;
  // A text that ends in "/", "." or ".." names a folder, never a file.
  if (leaf[0] == '\0' || std::strcmp(leaf, ".") == 0 || std::strcmp(leaf, "..") == 0) return EISDIR;
  if (!copy_text(folder.name, sizeof folder.name, leaf, std::strlen(leaf))) return ENAMETOOLONG;
  if (slash == nullptr) return 0;
  const std::size_t part = static_cast<std::size_t>(slash - text);
  show_folder(folder, text, part);
  text[part == 0 ? 1 : part] = '\0';
  const int next = open_folder(at, text);
  if (next < 0) return errno;
  if (at != AT_FDCWD) close(at);
  at = next;
  return 0;
}

// The kernel's rule for protected links, applied whatever the system's
// setting: a link in a sticky folder that anyone may write to is followed
// only when it belongs to the folder's owner or to the user running this,
// so that nobody can plant a link there that makes this run rewrite one of
// the user's own files.
bool planted_in_shared_folder(int at, const struct stat& link) {
  struct stat folder;
  if (fstatat(at, ".", &folder, 0) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return shared && link.st_uid != folder.st_uid && link.st_uid != geteuid();
}

// Walks from `path` to the last link of its chain, leaving `at` on the
// folder that holds the file and `folder.name` naming it there.
int walk(const char* path, int& at, data_folder& folder) {
  char text[path_capacity];
  if (!copy_text(text, sizeof text, path, std::strlen(path))) return ENAMETOOLONG;
  if (const int error = enter(at, folder, text)) return error;
  for (int hops = 0; hops < max_link_hops; ++hops) {
    struct stat st;
    if (fstatat(at, folder.name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    if (planted_in_shared_folder(at, st)) {
      folder.planted_link = true;
      return EPERM;
    }
    const ssize_t length = readlinkat(at, folder.name, text, sizeof text - 1);
    if (length < 0) return errno;
    text[length] = '\0';
    if (const int error = enter(at, folder, text)) return error;
  }
  return ELOOP;
}

// The descriptor of a held folder.
int fd_of(const data_folder& folder) { return static_cast<int>(folder.handle); }

// find_data_folder, and where `keep` is false only the folder's identity:
// the folder is looked at and not kept open.
int find(const char* path, data_folder& folder, bool keep) {
  folder = data_folder{};
  int at = AT_FDCWD;
  int error = walk(path, at, folder);
  struct stat st;
  if (error == 0 && at == AT_FDCWD && !keep) {
    if (fstatat(AT_FDCWD, ".", &st, 0) != 0) error = errno;
  } else {
    if (error == 0 && at == AT_FDCWD) {
      at = open_folder(AT_FDCWD, ".");
      if (at < 0) error = errno;
    }
    if (error == 0 && fstat(at, &st) != 0) error = errno;
    if (at != AT_FDCWD && (error != 0 || !keep)) close(at);
  }
  if (error != 0) {
    folder.open_error = error;
    return error;
  }
  if (keep) folder.handle = at;
  folder.device = st.st_dev;
  folder.index = st.st_ino;
  return 0;
}

}  // namespace

int find_data_folder(const char* path, data_folder& folder) { return find(path, folder, true); }

int still_leads_to(const char* path, const data_folder& held, bool& same) {
  same = false;
  // Kept off the stack: a second folder record is more than a page.
  static data_folder now;
  if (const int error = find(path, now, false)) return error;
  same = held.handle >= 0 && now.device == held.device && now.index == held.index &&
         std::strcmp(now.name, held.name) == 0;
  return 0;
}

lock_outcome lock_data_folder(const data_folder& folder) {
  if (folder.handle < 0) return lock_outcome::not_taken;
  if (flock(fd_of(folder), LOCK_EX | LOCK_NB) == 0) return lock_outcome::taken;
  if (errno == EWOULDBLOCK) return lock_outcome::busy;
  // A folder that may be searched but not read is held through a descriptor
  // that cannot be locked: the data file itself, where it can be read, is
  // locked instead. Its descriptor stays open until the process ends.
  if (errno != EBADF) return lock_outcome::not_taken;
  const int fd = openat(fd_of(folder), folder.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return lock_outcome::not_taken;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return lock_outcome::taken;
  const lock_outcome outcome = errno == EWOULDBLOCK ? lock_outcome::busy : lock_outcome::not_taken;
  close(fd);
  return outcome;
}

int list_folder(const data_folder& folder, const char* prefix,
                void (*each)(void* context, const folder_entry& entry), void* context) {
  if (folder.handle < 0) return folder.open_error;
  // A descriptor of its own, so that reading the folder moves no offset the
  // held one shares, and closing the listing keeps the lock.
  const int fd = openat(fd_of(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // The entries straight from the kernel into a buffer on the stack, read as
  // bytes: each entry's length and name at their offsets in a dirent64.
  alignas(dirent64) char entries[8192];
  int error = 0;
  for (;;) {
    const ssize_t size = getdents64(fd, entries, sizeof entries);
    if (size < 0) error = errno;
    if (size <= 0) break;
    for (ssize_t at = 0; at < size;) {
      decltype(dirent64::d_reclen) length;
      std::memcpy(&length, entries + at + offsetof(dirent64, d_reclen), sizeof length);
      folder_entry entry;
      entry.name = entries + at + offsetof(dirent64, d_name);
      at += length;
      if (std::strncmp(entry.name, prefix, std::strlen(prefix)) != 0) continue;
      struct stat st;
      if (fstatat(fd, entry.name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        entry.regular = S_ISREG(st.st_mode);
        entry.owned = st.st_uid == geteuid();
      }
      each(context, entry);
    }
  }
  close(fd);
  return error;
}

int folder_write_error(const data_folder& folder) {
  if (folder.handle < 0) return folder.open_error;
  if (faccessat(fd_of(folder), ".", W_OK, AT_EACCESS) != 0)
    return errno == EACCES || errno == EPERM || errno == EROFS ? errno : 0;
  // In a sticky folder only the owner of a file, or of the folder, may
  // rename over it.
  struct stat dir, data;
  if (fstat(fd_of(folder), &dir) != 0 || (dir.st_mode & S_ISVTX) == 0 || geteuid() == 0 ||
      dir.st_uid == geteuid())
    return 0;
  if (fstatat(fd_of(folder), folder.name, &data, AT_SYMLINK_NOFOLLOW) == 0 &&
      data.st_uid != geteuid())
    return EPERM;
  return 0;
}

}  // namespace quillmark::platform
