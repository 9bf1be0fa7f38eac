/* Times a program against its floor in pairs: one warm-up pair, then PAIRS
 * pairs, each pair running both commands once, one right after the other,
 * the floor first in every other pair and the program first in the rest,
 * so that whatever else the machine does weighs on both alike and neither
 * always runs on a cache that the other has just warmed. The figure of a
 * pair is the program's time over the floor's.
 *
 * A command is INPUT OUTPUT PROGRAM [ARGUMENTS...]: the program runs in
 * FOLDER with standard input read from INPUT and standard output written to
 * OUTPUT, a new file made by the run itself, or, when OUTPUT is "|", into a
 * pipe that the timer drains as fast as it can, 1 MiB per read. A pipe run
 * keeps the program and the drain on one CPU: across two, each time one
 * side waits for the other to wake, and those waits swing a run's time by
 * half or more, hiding the work that either side does.
 *
 * Before every run, untimed, OUTPUT is removed (emptying a file of a hundred
 * megabytes that the kernel is still writing back can take longer than
 * writing it) and FOLDER/datain.txt is made a second name of PRISTINE: both
 * programs replace the data file by renaming a new one over it, so PRISTINE
 * itself is never written, a run that changes the class does not change the
 * next run's work, and a class of a gigabyte is put back in no time.
 *
 * A child is started with fork and exec and nothing between, so each time
 * is the program's own cost: no shell runs in the timed part.
 *
 * Prints one line: the median, the least and the greatest ratio of a pair,
 * then the median seconds of the program and of the floor, then the bytes
 * that the last run of each wrote into the pipe (0 when OUTPUT is a file).
 *
 * usage: timer PAIRS FOLDER PRISTINE PROGRAM_COMMAND -- FLOOR_COMMAND
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "child.h"

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static char drained[1 << 20];

/* One run; returns its wall-clock time in seconds and, for a pipe, counts
 * the bytes read from it into `piped`. */
static double run(const char* folder, const char* input, const char* output, char** argv,
                  long long* piped) {
  const int to_pipe = strcmp(output, "|") == 0;
  int ends[2] = {-1, -1};
  *piped = 0;
  const double start = now();
  if (to_pipe && pipe2(ends, O_CLOEXEC) != 0) fail("pipe");
  const pid_t pid = fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    redirect_child(folder, input, to_pipe ? ends[1] : -1, output);
    execv(argv[0], argv);
    fail(argv[0]);
  }
  if (to_pipe) {
    close(ends[1]);
    ssize_t n;
    while ((n = read(ends[0], drained, sizeof drained)) != 0) {
      if (n < 0 && errno != EINTR) fail("drain");
      if (n > 0) *piped += n;
    }
    close(ends[0]);
  }
  int status;
  if (waitpid(pid, &status, 0) != pid) fail("wait");
  const double seconds = now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "timer: %s did not exit with status 0 (see %s/stderr.txt)\n", argv[0], folder);
    exit(1);
  }
  return seconds;
}

static int by_value(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static double median(double* values, int count) {
  qsort(values, (size_t)count, sizeof *values, by_value);
  return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

int main(int argc, char** argv) {
  if (argc < 10) {
    fprintf(stderr, "usage: timer PAIRS FOLDER PRISTINE PROGRAM_COMMAND -- FLOOR_COMMAND\n");
    return 2;
  }
  const int pairs = atoi(argv[1]);
  const char *folder = argv[2], *pristine = argv[3];
  if (pairs < 1 || pairs > 100000) return 2;

  /* Split the rest at "--" into the two commands: input, output, program
   * and its arguments, each ended by a null pointer in place of the "--". */
  char** commands[2] = {argv + 4, NULL};
  for (int i = 4; i < argc; ++i)
    if (strcmp(argv[i], "--") == 0) {
      argv[i] = NULL;
      commands[1] = argv + i + 1;
      break;
    }
  if (commands[1] == NULL || commands[1] - commands[0] < 4 || argv + argc - commands[1] < 3) {
    fprintf(stderr, "timer: each command needs INPUT OUTPUT PROGRAM\n");
    return 2;
  }

  if (strcmp(commands[0][1], "|") == 0 || strcmp(commands[1][1], "|") == 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) fail("sched_setaffinity");
  }

  char data_file[4096];
  snprintf(data_file, sizeof data_file, "%s/datain.txt", folder);
  double* times = calloc((size_t)pairs * 3, sizeof *times);
  if (times == NULL) fail("calloc");
  double *ratios = times, *program_times = times + pairs, *floor_times = times + 2 * pairs;
  long long piped[2] = {0, 0};
  for (int pair = -1; pair < pairs; ++pair) {
    double seconds[2];
    for (int turn = 0; turn < 2; ++turn) {
      const int c = (turn + pair + 1) % 2; /* pairs 0, 2, 4... start with the floor */
      restore_data_file(data_file, pristine);
      char** command = commands[c];
      if (strcmp(command[1], "|") != 0) {
        char output[4096];
        snprintf(output, sizeof output, "%s/%s", folder, command[1]);
        if (unlink(output) != 0 && errno != ENOENT) fail(output);
      }
      seconds[c] = run(folder, command[0], command[1], command + 2, &piped[c]);
    }
    if (pair < 0) continue;
    ratios[pair] = seconds[0] / seconds[1];
    program_times[pair] = seconds[0];
    floor_times[pair] = seconds[1];
  }
  const double program = median(program_times, pairs), floor = median(floor_times, pairs);
  const double middle = median(ratios, pairs);
  printf("%.4f %.4f %.4f %.6f %.6f %lld %lld\n", middle, ratios[0], ratios[pairs - 1], program,
         floor, piped[0], piped[1]);
  return 0;
}
