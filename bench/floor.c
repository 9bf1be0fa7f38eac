/* F, the floor of every workload: the least work that any program doing
 * quillmark's job must do, and nothing else.
 *
 *   1. claim the data folder: open it, lock it with flock (exclusive, not
 *      waiting) and list it once, getdents64 until the end, as the job
 *      must to find its file;
 *   2. open datain.txt, take its identity with fstat and read the class:
 *      the whole file, or in copy mode only as far as the end of its 100th
 *      line;
 *   3. read all of standard input, 64 KiB per read;
 *   4. write OUTPUT_BYTES bytes to standard output, 1 MiB per writev, from
 *      one 64 KiB block that is already in the cache (the block that the
 *      reads just filled, named sixteen times in each writev);
 *   5. save datain.txt the way quillmark does: a temporary file beside it
 *      (mkostemp), fchmod, write, fsync, close; then look at the name twice,
 *      stat through the path and fstatat in the held folder, both checked
 *      against the identity of step 2; rename over the old file inside the
 *      held folder, fsync of the folder.
 *
 * In copy mode the bytes after the 100th line go from the old file to the
 * temporary one with copy_file_range, inside the kernel, before the fsync:
 * the floor of a save that carries a long rest it never looks at.
 *
 * In made mode (C, beside F in bench/run's table) each output block is first
 * copied, 64 KiB at a time, into a buffer of 256 KiB, quillmark's output
 * block, and written from there, one write per block: the floor of any
 * program that makes its output in memory before writing it, as every
 * program that prints texts and figures does. Its output comes from freshly
 * written memory, F's from a block that never changes and stays in the
 * cache; on some machines that difference alone costs more than a third of
 * F's time on the menu workload.
 *
 * usage: floor OUTPUT_BYTES [copy] [made]
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

enum {
  block_size = 1 << 16,        /* one read of standard input */
  blocks_per_write = 16,       /* so one writev moves 1 MiB */
  class_bytes = 1 << 20,       /* the most the whole-file mode reads */
  class_size = 100,            /* lines kept before the rest */
};

static char block[block_size];
static char made_block[4 * block_size];
static char class_text[class_bytes];
static char listing[1 << 15];

static void fail(const char* what) {
  perror(what);
  exit(1);
}

/* Reads from `fd` into `to` until `size` bytes or the end; returns the count. */
static size_t read_up_to(int fd, char* to, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = read(fd, to + got, size - got > block_size ? block_size : size - got);
    if (n < 0) fail("read");
    if (n == 0) break;
    got += (size_t)n;
  }
  return got;
}

/* Writes `size` bytes to standard output, 1 MiB per call. */
static void write_output(long long size) {
  struct iovec pieces[blocks_per_write];
  while (size > 0) {
    int count = 0;
    long long left = size;
    while (count < blocks_per_write && left > 0) {
      pieces[count].iov_base = block;
      pieces[count].iov_len = left > block_size ? block_size : (size_t)left;
      left -= (long long)pieces[count].iov_len;
      ++count;
    }
    const ssize_t n = writev(1, pieces, count);
    if (n <= 0) fail("writev");
    /* A short write (a pipe interrupted) only leaves more for the next call:
     * every byte of the block is alike. */
    size -= n;
  }
}

/* Writes `size` bytes to standard output as a program that makes them does:
 * copied into made_block, then one write per full block. */
static void write_made_output(long long size) {
  while (size > 0) {
    const size_t length = size > (long long)sizeof made_block ? sizeof made_block : (size_t)size;
    for (size_t at = 0; at < length; at += block_size)
      memcpy(made_block + at, block, length - at < block_size ? length - at : block_size);
    size_t done = 0;
    while (done < length) {
      const ssize_t n = write(1, made_block + done, length - done);
      if (n <= 0) fail("write");
      done += (size_t)n;
    }
    size -= (long long)length;
  }
}

/* Opens the current folder, locks it and lists it to the end; returns the
 * held descriptor. */
static int claim_folder(void) {
  const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) fail(".");
  if (flock(folder, LOCK_EX | LOCK_NB) != 0) fail("flock");
  long n;
  while ((n = syscall(SYS_getdents64, folder, listing, sizeof listing)) != 0)
    if (n < 0) fail("getdents64");
  return folder;
}

static int same_file(const struct stat* a, const struct stat* b) {
  return a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

static const char usage[] = "usage: floor OUTPUT_BYTES [copy] [made]\n";

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs(usage, stderr);
    return 2;
  }
  const long long output_bytes = atoll(argv[1]);
  int copy = 0, made = 0;
  for (int i = 2; i < argc; ++i) {
    if (strcmp(argv[i], "copy") == 0) {
      copy = 1;
    } else if (strcmp(argv[i], "made") == 0) {
      made = 1;
    } else {
      fputs(usage, stderr);
      return 2;
    }
  }

  const int folder = claim_folder();
  const int in = openat(folder, "datain.txt", O_RDONLY | O_CLOEXEC);
  if (in < 0) fail("datain.txt");
  struct stat identity;
  if (fstat(in, &identity) != 0) fail("fstat");
  size_t class_length;
  off_t rest_offset = 0, rest_length = 0;
  if (copy) {
    /* The class and the first bytes of the rest come in one read; the
     * rest begins after the 100th line break. */
    const size_t got = read_up_to(in, class_text, block_size);
    size_t at = 0;
    for (int lines = 0; lines < class_size && at < got; ++at)
      if (class_text[at] == '\n') ++lines;
    class_length = at;
    rest_offset = (off_t)class_length;
    rest_length = identity.st_size - rest_offset;
  } else {
    class_length = read_up_to(in, class_text, sizeof class_text);
    if (class_length == sizeof class_text) {
      fprintf(stderr, "floor: datain.txt is too long; use copy\n");
      return 1;
    }
  }

  while (read_up_to(0, block, block_size) == block_size) {
  }
  /* Into a pipe, each writev would otherwise stop sixteen times for the
   * reader to empty a pipe of 64 KiB; a pipe that holds 1 MiB takes one
   * writev whole. Any program can ask for that; it fails harmlessly on a
   * file. */
  fcntl(1, F_SETPIPE_SZ, made ? (int)sizeof made_block : blocks_per_write * block_size);
  if (made) {
    write_made_output(output_bytes);
  } else {
    write_output(output_bytes);
  }

  char temporary[] = "datain.txt.XXXXXX";
  const int fd = mkostemp(temporary, O_CLOEXEC);
  if (fd < 0) fail("mkostemp");
  if (fchmod(fd, identity.st_mode & 07777) != 0) fail("fchmod");
  if (write(fd, class_text, class_length) != (ssize_t)class_length) fail("write");
  while (rest_length > 0) {
    const ssize_t n = copy_file_range(in, &rest_offset, fd, NULL, (size_t)rest_length, 0);
    if (n <= 0) fail("copy_file_range");
    rest_length -= n;
  }
  if (fsync(fd) != 0) fail("fsync");
  close(fd);
  close(in);
  /* The name must still be the file that was read, seen both ways. */
  struct stat by_path, in_folder;
  if (stat("datain.txt", &by_path) != 0 ||
      fstatat(folder, "datain.txt", &in_folder, AT_SYMLINK_NOFOLLOW) != 0)
    fail("stat");
  if (!same_file(&by_path, &identity) || !same_file(&in_folder, &identity)) {
    fputs("floor: datain.txt changed meanwhile\n", stderr);
    return 1;
  }
  if (renameat(folder, temporary, folder, "datain.txt") != 0) fail("rename");
  if (fsync(folder) != 0) fail("fsync");
  close(folder);
  return 0;
}
