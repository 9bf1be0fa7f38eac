/* What the timer and the peak meter share: failing loudly, putting the
 * pristine class back, and pointing a child's standard streams where a run
 * wants them. */
#ifndef QUILLMARK_BENCH_CHILD_H
#define QUILLMARK_BENCH_CHILD_H

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static void fail(const char* what) {
  perror(what);
  exit(1);
}

/* Makes `data_file` a second name of `pristine`: both programs replace the
 * data file by renaming a new one over it, so the pristine class is never
 * written and a class of a gigabyte is back in no time. */
static void restore_data_file(const char* data_file, const char* pristine) {
  if (unlink(data_file) != 0 && errno != ENOENT) fail(data_file);
  if (link(pristine, data_file) != 0) fail(pristine);
}

/* In a child about to exec: moves to `folder` and reads standard input from
 * `input`; standard output goes to `out`, or, when `out` is -1, to a new
 * file `output`. Warnings (a class of more than 100 records has one) would
 * fill the terminal, so standard error goes to stderr.txt in the folder.
 * Only descriptors 0, 1 and 2 stay open for the program. */
static void redirect_child(const char* folder, const char* input, int out, const char* output) {
  if (chdir(folder) != 0) fail(folder);
  const int in = open(input, O_RDONLY);
  if (out < 0) out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (in < 0 || out < 0 || err < 0) fail("open");
  const int from[] = {in, out, err};
  for (int fd = 0; fd < 3; ++fd)
    if (dup2(from[fd], fd) < 0) fail("dup2");
  for (int i = 0; i < 3; ++i)
    if (from[i] > 2) close(from[i]);
}

#endif
