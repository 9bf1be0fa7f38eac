#include "platform/save_files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>   // renameat, renameat2
#include <cstdlib>  // secure_getenv
#include <cstring>

#include "platform/common.h"
#include "platform/linux/identity.h"

namespace quillmark::platform {
namespace {

int fd_of(file f) { return static_cast<int>(f.handle); }
int fd_of(const data_folder& folder) { return static_cast<int>(folder.handle); }
int at_of(const data_folder* folder) { return folder != nullptr ? fd_of(*folder) : AT_FDCWD; }

// Random bytes for a new file's name, from the kernel where it gives them.
void random_bytes(unsigned char (&bytes)[6]) {
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bytes)) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  bytes_from_seed(static_cast<std::uint64_t>(now.tv_nsec) ^
                      (static_cast<std::uint64_t>(getpid()) << 20) ^
                      static_cast<std::uint64_t>(now.tv_sec),
                  bytes);
}

constexpr char access_list[] = "system.posix_acl_access";

bool is_access_list(const char* name) {
  return std::strcmp(name, access_list) == 0 || std::strcmp(name, "system.posix_acl_default") == 0;
}

// The permission bits of the entry tagged `tag` in an access list as Linux
// stores it (a 4-byte header, then 8-byte entries of a 16-bit tag, 16-bit
// permissions and a 32-bit id, little-endian); -1 when it has none.
int access_list_perm(const char* list, std::size_t size, int tag) {
  for (std::size_t at = 4; at + 8 <= size; at += 8) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(list[at + i]); };
    if ((byte(0) | byte(1) << 8) == tag) return byte(2) | byte(3) << 8;
  }
  return -1;
}

// The new file keeps the old file's mode, whose group bits are the access
// list's mask, but not its list: the owning group keeps only what the list
// gave it, its own entry within the mask, and the users the list named lose
// their access, so that no access is gained.
int narrow_group(file f, const char* list, std::size_t size) {
  constexpr int group_obj = 0x04;
  struct stat st;
  if (fstat(fd_of(f), &st) != 0) return errno;
  const int own = access_list_perm(list, size, group_obj);
  const mode_t group = own < 0 ? 0 : (static_cast<mode_t>(own) & 07) << 3;
  const mode_t mode = (st.st_mode & 07777 & ~static_cast<mode_t>(070)) | (st.st_mode & group);
  return fchmod(fd_of(f), mode) == 0 ? 0 : errno;
}

// Copies every extended attribute of the old file onto the new one. A new
// file in a folder with a default access list has a list of its own from
// the start: where the old file has none, it goes, or the users it names
// would gain access.
int copy_extended_attributes(const data_folder& folder, file f,
                             void (*dropped)(void* context, const char* name), void* context) {
  const int from =
      openat(fd_of(folder), folder.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (from < 0) return errno;
  // A list and a value each as large as Linux allows; one save at a time.
  static char names[1 << 16];
  static char value[1 << 16];
  int error = 0;
  bool had_access_list = false;
  const ssize_t size = flistxattr(from, names, sizeof names);
  if (size < 0 && errno != ENOTSUP) error = errno;
  for (ssize_t at = 0; error == 0 && at < size;
       at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    const char* name = names + at;
    if (std::strcmp(name, access_list) == 0) had_access_list = true;
    const ssize_t length = fgetxattr(from, name, value, sizeof value);
    if (length < 0) {
      if (is_access_list(name))
        error = errno;
      else
        dropped(context, name);
      continue;
    }
    if (fsetxattr(fd_of(f), name, value, static_cast<std::size_t>(length), 0) == 0) continue;
    if (is_access_list(name) && errno != ENOTSUP) {
      error = errno;
      continue;
    }
    dropped(context, name);
    if (std::strcmp(name, access_list) == 0)
      error = narrow_group(f, value, static_cast<std::size_t>(length));
  }
  close(from);
  if (error == 0 && !had_access_list && fremovexattr(fd_of(f), access_list) != 0 &&
      errno != ENODATA && errno != ENOTSUP)
    error = errno;
  return error;
}

}  // namespace

int look_at_name(const data_folder& folder, old_file& old) {
  old = old_file{};
  struct stat st;
  if (fstatat(fd_of(folder), folder.name, &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? 0 : errno;
  old.identity = identity_from(st);
  old.mode = st.st_mode & 07777;
  old.owner = st.st_uid;
  old.group = st.st_gid;
  return 0;
}

int look_at_path(const char* path, file_identity& identity) {
  identity = file_identity{};
  // stat walks the path as open does, protected links and all.
  struct stat st;
  if (stat(path, &st) != 0) return errno == ENOENT ? 0 : errno;
  identity = identity_from(st);
  return 0;
}

int create_new_file(const data_folder* folder, const char* prefix, char (&name)[path_capacity],
                    file& f) {
  f = file{};
  for (int tries = 0; tries < 100; ++tries) {
    unsigned char bytes[6];
    random_bytes(bytes);
    if (!name_from(prefix, bytes, name)) return ENAMETOOLONG;
    const int fd = openat(at_of(folder), name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      f.handle = fd;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int take_attributes(const data_folder& folder, file f, const old_file& old,
                    void (*dropped)(void* context, const char* name), void* context) {
  if (old.identity.exists) {
    // Where even the group is refused, the file stays the saving user's.
    [[maybe_unused]] const bool kept = fchown(fd_of(f), old.owner, old.group) == 0 ||
                                       fchown(fd_of(f), static_cast<uid_t>(-1), old.group) == 0;
    if (fchmod(fd_of(f), old.mode) != 0) return errno;
    // After the mode: an access list sets the group bits as its mask.
    return copy_extended_attributes(folder, f, dropped, context);
  }
  const mode_t mask = umask(0);
  umask(mask);
  return fchmod(fd_of(f), 0666 & ~mask) == 0 ? 0 : errno;
}

int make_private(file f) { return fchmod(fd_of(f), 0600) == 0 ? 0 : errno; }

int write_file(file f, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = write(fd_of(f), data, size);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (wrote == 0) return EIO;
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return 0;
}

int copy_rest(file from, std::int64_t offset, file to) {
  // The rest can run to gigabytes: the kernel copies it from file to file
  // without bringing it into this process. Where it cannot copy between the
  // two (another kind of file system, an old kernel), blocks go through a
  // buffer from where the kernel stopped.
  off64_t at = offset;
  for (;;) {
    const ssize_t copied = copy_file_range(fd_of(from), &at, fd_of(to), nullptr, 1 << 30, 0);
    if (copied == 0) return 0;
    if (copied > 0 || errno == EINTR) continue;
    if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL ||
        errno == EBADF)
      break;
    return errno;
  }
  return copy_in_blocks(from, at, to);
}

int sync_file(file f) { return fsync(fd_of(f)) == 0 ? 0 : errno; }

int open_old(const data_folder& folder, file& f) {
  f = file{};
  const int fd = openat(fd_of(folder), folder.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  f.handle = fd;
  return 0;
}

int put_in_place(const data_folder& folder, const char* temporary, bool old_exists) {
  const int at = fd_of(folder);
  if (!old_exists) {
    if (renameat2(at, temporary, at, folder.name, RENAME_NOREPLACE) == 0) return 0;
    // A file system that cannot refuse to replace: the check just made must do.
    if (errno != EINVAL && errno != ENOSYS) return errno;
  }
  return renameat(at, temporary, at, folder.name) == 0 ? 0 : errno;
}

int rename_in_folder(const data_folder& folder, const char* from, const char* to) {
  return renameat(fd_of(folder), from, fd_of(folder), to) == 0 ? 0 : errno;
}

int remove_file(const data_folder* folder, const char* name) {
  return unlinkat(at_of(folder), name, 0) == 0 ? 0 : errno;
}

int sync_folder(const data_folder& folder) { return fsync(fd_of(folder)) == 0 ? 0 : errno; }

// The folder that TMPDIR names, as the system's other programs take it, or
// else /tmp. It is the one thing the programs read from their environment:
// a teacher whose working folder takes no file finds the records where the
// system's temporary files go. As the C library's own temporary files do, a
// TMPDIR that is no folder is passed over for /tmp; so is one that is not an
// absolute path, or holds a control byte (the path is shown on one line of a
// message), or leaves no room for a file's name, so that the records always
// go where the message says.
const char* temporary_folder() {
  static constexpr char fallback[] = "/tmp/";
  // "datain.txt.unsaved-XXXXXX" and its zero byte, with room to spare.
  constexpr std::size_t name_room = 64;
  static char folder[path_capacity];
  const char* named = secure_getenv("TMPDIR");
  if (named == nullptr || named[0] != '/') return fallback;
  std::size_t length = 0;
  for (; named[length] != '\0'; ++length) {
    const auto byte = static_cast<unsigned char>(named[length]);
    if (byte < 0x20 || byte == 0x7f || length + 1 + name_room >= sizeof folder) return fallback;
  }
  struct stat st;
  if (stat(named, &st) != 0 || !S_ISDIR(st.st_mode)) return fallback;
  std::memcpy(folder, named, length);
  if (folder[length - 1] != '/') folder[length++] = '/';
  folder[length] = '\0';
  return folder;
}

// A rename or an unlink here either happens or fails for good.
bool worth_retrying(const char*, int) { return false; }

int step_retries() { return 0; }

void pause_for(int milliseconds) {
  timespec wait{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

}  // namespace quillmark::platform
