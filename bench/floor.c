/* The floor of the startup workload: a C program that only reads datain.txt
 * and writes the same bytes back, with nothing else around it.
 *
 *   floor plain  rewrites the file in place (open for writing, truncate, write)
 *   floor safe   saves it the way quillmark does: a temporary file beside it,
 *                fsync, rename over the old one, fsync of the folder
 */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char bytes[1 << 20];

int main(int argc, char** argv) {
  const int safe = argc > 1 && strcmp(argv[1], "safe") == 0;
  FILE* in = fopen("datain.txt", "r");
  size_t size = 0;
  if (in != NULL) {
    size = fread(bytes, 1, sizeof bytes, in);
    fclose(in);
  }
  if (!safe) {
    FILE* out = fopen("datain.txt", "w");
    if (out == NULL) return 1;
    fwrite(bytes, 1, size, out);
    return fclose(out) != 0;
  }
  char temporary[] = "datain.txt.XXXXXX";
  const int fd = mkstemp(temporary);
  if (fd < 0) return 1;
  FILE* out = fdopen(fd, "w");
  fwrite(bytes, 1, size, out);
  fflush(out);
  fsync(fd);
  fclose(out);
  if (rename(temporary, "datain.txt") != 0) return 1;
  const int folder = open(".", O_RDONLY | O_DIRECTORY);
  fsync(folder);
  close(folder);
  return 0;
}
