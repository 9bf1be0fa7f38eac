/* Times programs on one workload, side by side: RUNS rounds after one
 * warm-up round, each round running every command once, in turn and from a
 * different first command each round, so that
 * whatever else the machine does weighs on all of them alike. A command is
 * INPUT OUTPUT PROGRAM [ARGUMENTS...]: the program runs in FOLDER with
 * standard input read from INPUT and standard output written to OUTPUT, a
 * new file made by the run itself. Before every run, untimed, OUTPUT is
 * removed (emptying a file of a hundred megabytes that the kernel is still
 * writing back can take longer than writing it) and, when PRISTINE is not
 * "-", FOLDER/datain.txt is replaced by a copy of PRISTINE, so a run that
 * changes the class does not change the next run's work. Prints, for each
 * command, one line: the median and the fastest wall-clock time in seconds.
 *
 * A child is started with fork and exec and nothing between, so each figure
 * is the program's own cost: no shell runs in the timed part.
 *
 * usage: timer RUNS FOLDER PRISTINE COMMAND [-- COMMAND]...
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static void fail(const char* what) {
  perror(what);
  exit(1);
}

static void copy_file(const char* from, const char* to) {
  static char block[1 << 16];
  const int in = open(from, O_RDONLY);
  const int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) fail("copy");
  ssize_t n;
  while ((n = read(in, block, sizeof block)) > 0)
    if (write(out, block, (size_t)n) != n) fail("copy");
  close(in);
  close(out);
}

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* One run; returns its wall-clock time in seconds. */
static double run(const char* folder, const char* input, const char* output, char** argv) {
  const double start = now();
  const pid_t pid = fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    if (chdir(folder) != 0) fail(folder);
    const int in = open(input, O_RDONLY);
    const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) fail("open");
    dup2(in, 0);
    dup2(out, 1);
    close(in);
    close(out);
    execv(argv[0], argv);
    fail(argv[0]);
  }
  int status;
  if (waitpid(pid, &status, 0) != pid) fail("wait");
  const double seconds = now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "timer: %s did not exit with status 0\n", argv[0]);
    exit(1);
  }
  return seconds;
}

static int by_value(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

enum { most_commands = 8 };

int main(int argc, char** argv) {
  if (argc < 7) {
    fprintf(stderr, "usage: timer RUNS FOLDER PRISTINE COMMAND [-- COMMAND]...\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  const char *folder = argv[2], *pristine = argv[3];
  if (runs < 1 || runs > 100000) return 2;

  /* Split the rest at "--" into commands: input, output, program and its
   * arguments, each ended by a null pointer in place of the "--". */
  char** commands[most_commands];
  int count = 0;
  int starts_command = 1;
  for (int i = 4; i < argc; ++i) {
    if (starts_command) {
      if (count == most_commands || argc - i < 3) return 2;
      commands[count++] = argv + i;
    }
    starts_command = strcmp(argv[i], "--") == 0;
    if (starts_command) argv[i] = NULL;
  }

  char data_file[4096];
  snprintf(data_file, sizeof data_file, "%s/datain.txt", folder);
  double* times = calloc((size_t)(runs * count), sizeof *times);
  if (times == NULL) fail("calloc");
  for (int round = -1; round < runs; ++round)
    for (int turn = 0; turn < count; ++turn) {
      /* Each round starts with the next command, so no command always
       * follows the same one. */
      const int c = (turn + round + 1) % count;
      if (pristine[0] != '-') copy_file(pristine, data_file);
      char** command = commands[c];
      char output[4096];
      snprintf(output, sizeof output, "%s/%s", folder, command[1]);
      if (unlink(output) != 0 && errno != ENOENT) fail(output);
      const double seconds = run(folder, command[0], command[1], command + 2);
      if (round >= 0) times[c * runs + round] = seconds;
    }
  for (int c = 0; c < count; ++c) {
    double* t = times + c * runs;
    qsort(t, (size_t)runs, sizeof *t, by_value);
    const double median = runs % 2 ? t[runs / 2] : (t[runs / 2 - 1] + t[runs / 2]) / 2;
    printf("%.6f %.6f\n", median, t[0]);
  }
  return 0;
}
