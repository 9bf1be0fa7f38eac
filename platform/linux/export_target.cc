#include "platform/export_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/identity.h"

namespace quillmark::platform {

int open_export_target(const char* path, data_folder& folder, const char*& leaf, entry_kind& kind,
                       file_identity& identity) {
  folder = data_folder{};
  kind = entry_kind::missing;
  identity = file_identity{};
  const char* slash = std::strrchr(path, '/');
  leaf = slash != nullptr ? slash + 1 : path;
  // A path that ends in "/", "." or ".." names a folder, never a file.
  if (leaf[0] == '\0' || std::strcmp(leaf, ".") == 0 || std::strcmp(leaf, "..") == 0) return EISDIR;
  const std::size_t length = std::strlen(leaf);
  if (length >= sizeof folder.name) return ENAMETOOLONG;
  std::memcpy(folder.name, leaf, length + 1);
  char parent[path_capacity];
  if (slash == nullptr) {
    std::strcpy(parent, ".");
  } else {
    const std::size_t part = static_cast<std::size_t>(slash - path);
    if (part + 1 >= sizeof parent || part + 1 >= sizeof folder.shown) return ENAMETOOLONG;
    std::memcpy(parent, path, part == 0 ? 1 : part);
    parent[part == 0 ? 1 : part] = '\0';
    std::memcpy(folder.shown, path, part + 1);
    folder.shown[part + 1] = '\0';
  }
  int fd = open(parent, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that may be written and searched but not listed still takes
  // the new file.
  if (fd < 0 && errno == EACCES) fd = open(parent, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    close(fd);
    return error;
  }
  folder.handle = fd;
  folder.device = st.st_dev;
  folder.index = st.st_ino;
  if (fstatat(fd, folder.name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
  identity = identity_from(st);
  kind = S_ISREG(st.st_mode)   ? entry_kind::regular
         : S_ISDIR(st.st_mode) ? entry_kind::folder
         : S_ISLNK(st.st_mode) ? entry_kind::link
                               : entry_kind::other;
  return 0;
}

bool same_entry_name(std::string_view name, std::string_view reserved) { return name == reserved; }

// No lock of another program keeps a rename from replacing a file here.
bool held_by_another_program(const data_folder&) { return false; }

}  // namespace quillmark::platform
