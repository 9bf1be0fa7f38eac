/* Measures a program's peak resident memory the way /proc states it at the
 * very end: the VmHWM line of /proc/PID/status, read while the program
 * stops in its exit (ptrace's exit event), after its last write and before
 * its memory is given back. The wait status's maximum resident set is not
 * used: it also counts the pages of the process that forked the program.
 *
 * The figure moves by up to some 150 KiB from one run of the same input to
 * the next, so the program runs RUNS times and the median is the figure;
 * the largest is shown too.
 *
 * Each run is in FOLDER with standard input from INPUT and standard output
 * into OUTPUT (when OUTPUT is "|", into a pipe that a second process
 * drains); before it FOLDER/datain.txt is made a second name of
 * PRISTINE, as the timer does. Prints the median and the largest peak in
 * KiB.
 *
 * usage: peak RUNS FOLDER PRISTINE INPUT OUTPUT PROGRAM [ARGUMENTS...]
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child.h"

/* The VmHWM of process `pid` in KiB, or -1. */
static long high_water(pid_t pid) {
  char path[64], text[256];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* status = fopen(path, "r");
  if (status == NULL) return -1;
  long kib = -1;
  while (fgets(text, sizeof text, status) != NULL)
    if (sscanf(text, "VmHWM: %ld kB", &kib) == 1) break;
  fclose(status);
  return kib;
}

/* Starts a process that reads a pipe to its end and throws the bytes
 * away; returns the pipe's end to write into. */
static int drain(void) {
  int ends[2];
  if (pipe(ends) != 0) fail("pipe");
  const pid_t pid = fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    static char block[1 << 20];
    close(ends[1]);
    while (read(ends[0], block, sizeof block) > 0) {
    }
    _exit(0);
  }
  close(ends[0]);
  return ends[1];
}

/* One run of `argv` in `folder`; returns its VmHWM in KiB. */
static long one_run(const char* folder, const char* input, const char* output, char** argv) {
  const pid_t pid = fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    redirect_child(folder, input, strcmp(output, "|") == 0 ? drain() : -1, output);
    if (ptrace(PTRACE_TRACEME, 0, NULL, NULL) != 0) fail("ptrace");
    execv(argv[0], argv);
    fail(argv[0]);
  }
  long kib = -1;
  int status;
  /* The first stop is the exec; after it only the exit event is asked for. */
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) fail("wait");
  if (ptrace(PTRACE_SETOPTIONS, pid, NULL, (void*)PTRACE_O_TRACEEXIT) != 0) fail("ptrace");
  ptrace(PTRACE_CONT, pid, NULL, NULL);
  while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    int signal_to_pass = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
      kib = high_water(pid);
    else
      signal_to_pass = WSTOPSIG(status);
    ptrace(PTRACE_CONT, pid, NULL, (void*)(long)signal_to_pass);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "peak: %s did not exit with status 0 (see %s/stderr.txt)\n", argv[0], folder);
    exit(1);
  }
  if (kib < 0) {
    fprintf(stderr, "peak: no VmHWM for %s\n", argv[0]);
    exit(1);
  }
  return kib;
}

static int by_value(const void* a, const void* b) {
  const long x = *(const long*)a, y = *(const long*)b;
  return (x > y) - (x < y);
}

enum { most_runs = 101 };

int main(int argc, char** argv) {
  if (argc < 7) {
    fprintf(stderr, "usage: peak RUNS FOLDER PRISTINE INPUT OUTPUT PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  if (runs < 1 || runs > most_runs) return 2;
  const char *folder = argv[2], *pristine = argv[3];
  char data_file[4096];
  snprintf(data_file, sizeof data_file, "%s/datain.txt", folder);
  long peaks[most_runs];
  for (int i = 0; i < runs; ++i) {
    restore_data_file(data_file, pristine);
    peaks[i] = one_run(folder, argv[4], argv[5], argv + 6);
  }
  qsort(peaks, (size_t)runs, sizeof *peaks, by_value);
  printf("%ld %ld\n", peaks[runs / 2], peaks[runs - 1]);
  return 0;
}
