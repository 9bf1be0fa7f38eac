#include "records/save.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quillmark {
namespace {

constexpr const char recovery_infix[] = ".unsaved-";
constexpr const char backup_suffix[] = ".bak";

// Joins `a`, `b` and `c` into `out`, which none of them may be; false when
// they do not fit.
bool join(char (&out)[PATH_MAX], const char* a, const char* b, const char* c = "") {
  const int length = std::snprintf(out, sizeof out, "%s%s%s", a, b, c);
  return length >= 0 && static_cast<std::size_t>(length) < sizeof out;
}

// Six letters or digits, unpredictable where the kernel gives random bytes.
// The name only has to be new: the exclusive create makes it safe.
void six_letters(char* out) {
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                        (static_cast<unsigned long>(getpid()) << 20) ^
                        static_cast<unsigned long>(now.tv_sec);
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005ul + 1442695040888963407ul;
      mix ^= mix >> 29;
    }
  }
  for (int i = 0; i < 6; ++i) out[i] = alphabet[bytes[i] % (sizeof alphabet - 1)];
  out[6] = '\0';
}

// Creates a new file `prefix` and six letters or digits, relative to `at`,
// write-only, mode 0600. Returns its descriptor, with its name in `name`, or
// -1 with errno set.
int create_new(int at, const char* prefix, char (&name)[PATH_MAX]) {
  char letters[7];
  for (int tries = 0; tries < 100; ++tries) {
    six_letters(letters);
    if (!join(name, prefix, letters)) {
      errno = ENAMETOOLONG;
      return -1;
    }
    const int fd = openat(at, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The file as the save finds it when it is about to replace it.
struct old_file {
  bool exists = false;
  struct stat st {};
};

// Looks at the name in the held folder: there, the loaded file, unchanged.
// Fills `old` on the way. Returns 0, file_changed or an errno.
int check_name(const data_folder& folder, const data_file& loaded, old_file& old) {
  old = old_file{};
  file_identity by_name;
  if (fstatat(folder.fd, folder.name, &old.st, AT_SYMLINK_NOFOLLOW) == 0) {
    old.exists = true;
    by_name = identity_from(old.st);
  } else if (errno != ENOENT) {
    return errno;
  }
  return by_name == loaded.loaded ? 0 : file_changed;
}

// Looks again at where `path` leads: through the links to the same folder and
// name, and there, reached both through the kernel's own walk and by name in
// the held folder, the loaded file, unchanged. Returns 0, file_changed or an
// errno.
int check_place(const char* path, const data_folder& folder, const data_file& loaded,
                old_file& old) {
  file_identity by_path;
  // stat walks the path as open does, protected links and all.
  struct stat st;
  if (stat(path, &st) == 0) {
    by_path = identity_from(st);
  } else if (errno != ENOENT) {
    return errno;
  }
  data_folder now;
  if (const int error = look_up_data_folder(path, now)) return error;
  if (!same_place(now, folder)) return file_changed;
  if (const int error = check_name(folder, loaded, old)) return error;
  return by_path == loaded.loaded ? 0 : file_changed;
}

// Gives the open new file the old file's owner, group and permission bits,
// or, with no old file, the bits that creating it afresh would give. Owner
// and group are kept where the system lets this user set them: root, or a
// group the user belongs to; elsewhere the file is the user's, as before.
int take_attributes(int fd, const old_file& old) {
  if (old.exists) {
    // Where even the group is refused, the file stays the saving user's.
    [[maybe_unused]] const bool kept = fchown(fd, old.st.st_uid, old.st.st_gid) == 0 ||
                                       fchown(fd, static_cast<uid_t>(-1), old.st.st_gid) == 0;
    return fchmod(fd, old.st.st_mode & 07777) == 0 ? 0 : errno;
  }
  const mode_t mask = umask(0);
  umask(mask);
  return fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
}

// Writes the records into the open new file and puts it on disk. Closes
// `fd` in every case.
int write_new(int fd, const student_table& a, int student_count, const data_file& loaded,
              bool tail) {
  std::FILE* out = fdopen(fd, "w");
  if (out == nullptr) {
    const int error = errno;
    close(fd);
    return error;
  }
  // As the data file's stream: no fstat and no allocation for a buffer. One
  // new file is written at a time, and closed before the next.
  static char block[1 << 14];
  std::setvbuf(out, block, _IOFBF, sizeof block);
  int error = write_unsaved(out, a, student_count, loaded, tail);
  if (error == 0 && std::fflush(out) != 0) error = stream_error();
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (std::fclose(out) != 0 && error == 0) error = errno;
  return error;
}

// Copies the old file in `folder` into `fd` and puts the copy on disk, when
// the old file is still the loaded one, unchanged. Closes `fd` in every case.
int copy_old(int fd, const data_folder& folder, const data_file& loaded) {
  const int from = openat(folder.fd, folder.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (from < 0) {
    const int error = errno;
    close(fd);
    return error;
  }
  file_identity now;
  int error = identity_of(from, now);
  if (error == 0 && !(now == loaded.loaded)) error = file_changed;
  static char block[1 << 16];
  while (error == 0) {
    const ssize_t got = read(from, block, sizeof block);
    if (got < 0) error = errno;
    if (got <= 0) break;
    for (ssize_t done = 0; error == 0 && done < got;) {
      const ssize_t put = write(fd, block + done, static_cast<std::size_t>(got - done));
      if (put < 0) error = errno;
      if (put > 0) done += put;
    }
  }
  close(from);
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  return error;
}

// Creates a new file `prefix` and six letters or digits relative to `at`
// (its name goes to `name`), gives it its attributes with set(fd) and hands
// it to fill(fd), which writes it, puts it on disk and closes it. Returns 0,
// or the errno of the step that failed; then no file is left.
template <class Set, class Fill>
int create_filled(int at, const char* prefix, char (&name)[PATH_MAX], Set set, Fill fill) {
  const int fd = create_new(at, prefix, name);
  if (fd < 0) return errno;
  int error = set(fd);
  if (error != 0) {
    close(fd);
  } else {
    error = fill(fd);
  }
  if (error != 0) unlinkat(at, name, 0);
  return error;
}

// A new file in `folder`, named after the data file with the saving infix
// (its name goes to `temporary`), with the old file's attributes, filled by
// fill(fd) as create_filled describes.
template <class Fill>
int make_new_file(const data_folder& folder, const old_file& old, char (&temporary)[PATH_MAX],
                  Fill fill) {
  char prefix[PATH_MAX];
  if (!join(prefix, folder.name, saving_infix)) return ENAMETOOLONG;
  return create_filled(
      folder.fd, prefix, temporary, [&](int fd) { return take_attributes(fd, old); }, fill);
}

// Keeps the old file as `name`.bak beside it, replacing an older copy: a
// copy of its bytes, not a second name for it, so that a program still
// writing into the old file afterwards cannot change the copy.
int keep_old_copy(const data_folder& folder, const data_file& loaded, const old_file& old) {
  char temporary[PATH_MAX], backup[PATH_MAX];
  if (!join(backup, folder.name, backup_suffix)) return ENAMETOOLONG;
  int error =
      make_new_file(folder, old, temporary, [&](int fd) { return copy_old(fd, folder, loaded); });
  if (error == 0 && renameat(folder.fd, temporary, folder.fd, backup) != 0) {
    error = errno;
    unlinkat(folder.fd, temporary, 0);
  }
  return error;
}

// Renames the new file over the old one; where there was none, only if there
// still is none.
int rename_into_place(const data_folder& folder, const char* temporary, const old_file& old) {
  if (old.exists ||
      renameat2(folder.fd, temporary, folder.fd, folder.name, RENAME_NOREPLACE) != 0) {
    if (!old.exists && errno == EEXIST) return file_changed;
    if (!old.exists && errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot refuse to replace: the check just made must do.
    if (renameat(folder.fd, temporary, folder.fd, folder.name) != 0) return errno;
  }
  return 0;
}

int replace(const char* path, const data_folder& folder, const student_table& a, int student_count,
            const data_file& loaded, bool keep_backup, save_result& result) {
  if (folder.fd < 0) return folder.open_error;
  // First only the name in the held folder: it gives the new file the old
  // one's attributes, and a file already replaced or changed is refused
  // before anything is written. The whole look, through the links, comes
  // once, after the copy and just before the rename, where it decides.
  old_file old;
  if (const int error = check_name(folder, loaded, old)) return error;
  char temporary[PATH_MAX];
  if (const int error = make_new_file(folder, old, temporary, [&](int fd) {
        return write_new(fd, a, student_count, loaded, has_tail(loaded));
      }))
    return error;
  // The bytes beyond the table came from the loaded file while it was as
  // loaded only if it still is; a look after the copy tells.
  int error = check_place(path, folder, loaded, old);
  if (error == 0 && keep_backup && old.exists) {
    error = keep_old_copy(folder, loaded, old);
    if (error == 0 && !join(result.backup, folder.shown, folder.name, backup_suffix))
      result.backup[0] = '\0';
  }
  if (error == 0) error = rename_into_place(folder, temporary, old);
  if (error != 0) {
    unlinkat(folder.fd, temporary, 0);
    result.backup[0] = '\0';
    return error;
  }
  // The file is replaced by now; flushing the folder only makes the rename
  // outlive a crash, so a failure here is not reported.
  fsync(folder.fd);
  return 0;
}

// True when the loaded file still holds the bytes beyond the table as they
// were at the load.
bool loaded_tail_intact(const data_file& loaded) {
  if (!has_tail(loaded)) return false;
  file_identity now;
  return identity_of(fileno(loaded.stream), now) == 0 && now == loaded.loaded;
}

// Writes the records to a new recovery file, in the working folder or else
// in /tmp, and names it in `result.recovery`.
void recover(const char* path, const student_table& a, int student_count, const data_file& loaded,
             save_result& result) {
  result.tail_intact = loaded_tail_intact(loaded);
  const char* slash = std::strrchr(path, '/');
  const char* base = slash != nullptr ? slash + 1 : path;
  const struct {
    const char* folder;
    const char* name;
  } places[] = {{"", path}, {"/tmp/", base}};
  for (const auto& place : places) {
    char prefix[PATH_MAX], name[PATH_MAX];
    if (!join(prefix, place.folder, place.name, recovery_infix)) continue;
    // The exclusive create gave 0600 less the umask; the owner must read it.
    const auto owner_only = [](int fd) { return fchmod(fd, 0600) == 0 ? 0 : errno; };
    if (create_filled(AT_FDCWD, prefix, name, owner_only, [&](int fd) {
          return write_new(fd, a, student_count, loaded, result.tail_intact);
        }) != 0)
      continue;
    std::memcpy(result.recovery, name, sizeof name);
    return;
  }
}

}  // namespace

int write_unsaved(std::FILE* out, const student_table& a, int student_count,
                  const data_file& loaded, bool tail_intact) {
  if (tail_intact) return write_records(out, a, student_count, loaded);
  data_file without_tail;
  return write_records(out, a, student_count, without_tail);
}

save_result save_data_file(const char* path, const data_folder& folder, const student_table& a,
                           int student_count, const data_file& loaded, bool keep_backup) {
  save_result result;
  result.error = replace(path, folder, a, student_count, loaded, keep_backup, result);
  if (result.error != 0) recover(path, a, student_count, loaded, result);
  return result;
}

}  // namespace quillmark
