/* Writes the benchmark's inputs into a folder, the same bytes on every
 * machine: a full class of 100 records (datain.txt) and the console input of
 * each workload (*.in). Names are GBK bytes; scores come from a fixed linear
 * congruential sequence, so no run depends on a library's random numbers.
 *
 * With --long it writes instead one data file of the full class followed by
 * REST_BYTES more bytes of record lines, the rest that a save must carry
 * over unchanged; the last of those lines is cut short to end at exactly
 * that length, as a file that outgrew the table may be.
 *
 * usage: workloads FOLDER MENU_LINES REPORTS CHANGES ROUNDS
 *        workloads --long FILE REST_BYTES
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned long state = 12345;

/* The next number of a fixed sequence, from 0 to below `bound`. */
static unsigned next(unsigned bound) {
  state = (state * 1103515245UL + 12345UL) & 0x7fffffffUL;
  return (unsigned)((state >> 8) % bound);
}

/* GBK surnames and given-name characters: 王李张刘陈杨赵黄周吴徐孙胡朱高林,
 * 伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂. */
static const char* const surnames[] = {
    "\xcd\xf5", "\xc0\xee", "\xd5\xc5", "\xc1\xf5", "\xb3\xc2", "\xd1\xee",
    "\xd5\xd4", "\xbb\xc6", "\xd6\xdc", "\xce\xe2", "\xd0\xec", "\xcb\xef",
    "\xba\xfa", "\xd6\xec", "\xb8\xdf", "\xc1\xd6"};
static const char* const given[] = {
    "\xce\xb0", "\xb7\xbc", "\xc4\xc8", "\xc3\xf4", "\xbe\xb2", "\xc0\xf6",
    "\xc7\xbf", "\xc0\xda", "\xbe\xfc", "\xd1\xf3", "\xd3\xc2", "\xd1\xde",
    "\xbd\xdc", "\xbe\xea", "\xcc\xce", "\xc3\xf7", "\xb3\xac", "\xd0\xe3",
    "\xcf\xbc", "\xc6\xbd", "\xb8\xd5", "\xb9\xf0"};
#define COUNT(x) (sizeof(x) / sizeof((x)[0]))

enum { class_size = 100 };
static char names[class_size][16];
static long numbers[class_size];

static const char* const name_keyword = "\xd0\xd5\xc3\xfb\n";   /* 姓名 */
static const char* const number_keyword = "\xd1\xa7\xba\xc5\n"; /* 学号 */

static FILE* create_path(const char* path) {
  FILE* f = fopen(path, "wb");
  if (f == NULL) {
    perror(path);
    exit(1);
  }
  return f;
}

static FILE* create(const char* folder, const char* name) {
  char path[4096];
  snprintf(path, sizeof path, "%s/%s", folder, name);
  return create_path(path);
}

static void finish(FILE* f) {
  if (ferror(f) || fclose(f) != 0) {
    perror("write");
    exit(1);
  }
}

/* A full class: two- and three-character names, some shared; scores in
 * every band, with ties. */
static void write_class(FILE* f) {
  for (int i = 0; i < class_size; ++i) {
    snprintf(names[i], sizeof names[i], "%s%s%s", surnames[next(COUNT(surnames))],
             given[next(COUNT(given))], i % 3 == 0 ? "" : given[next(COUNT(given))]);
    numbers[i] = 20260001 + i;
    fprintf(f, "%s %ld %u\n", names[i], numbers[i], next(101));
  }
}

/* The class, then `rest` bytes of further records of the same names. */
static int write_long(const char* path, long long rest) {
  FILE* f = create_path(path);
  write_class(f);
  char text[64];
  for (long long i = 0; rest > 0; ++i) {
    const int length = snprintf(text, sizeof text, "%s %lld %u\n", names[i % class_size],
                                20270001 + i, next(101));
    const long long take = length < rest ? length : rest;
    fwrite(text, 1, (size_t)take, f);
    rest -= take;
  }
  finish(f);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 4 && strcmp(argv[1], "--long") == 0) return write_long(argv[2], atoll(argv[3]));
  if (argc != 6) {
    fprintf(stderr,
            "usage: workloads FOLDER MENU_LINES REPORTS CHANGES ROUNDS\n"
            "       workloads --long FILE REST_BYTES\n");
    return 2;
  }
  const char* folder = argv[1];
  const long menu_lines = atol(argv[2]), reports = atol(argv[3]), changes = atol(argv[4]);
  const long rounds = atol(argv[5]);

  FILE* f = create(folder, "datain.txt");
  write_class(f);
  finish(f);

  f = create(folder, "startup.in");
  fputs("e\n", f);
  finish(f);

  /* Command lines that run no mode: empty lines, upper-case letters, other
   * bytes, words, a blank before an e. */
  static const char* const idle[] = {"\n", "x\n", "A\n", "E\n", "help\n", "z 1 2\n", " e\n",
                                     "B\n", "1\n", "menu please\n"};
  f = create(folder, "menu.in");
  for (long i = 0; i < menu_lines; ++i) fputs(idle[next(COUNT(idle))], f);
  fputs("e\n", f);
  finish(f);

  f = create(folder, "report.in");
  for (long i = 0; i < reports; ++i) fputs("c\n", f);
  fputs("e\n", f);
  finish(f);

  /* Change dialogues, each the command "b", a change by name, a change by
   * number and the ESC line, then one report. */
  f = create(folder, "edit.in");
  for (long i = 0; i < changes; ++i) {
    const unsigned by_name = next(class_size), by_number = next(class_size);
    fprintf(f, "b\n%s%s %u\n", name_keyword, names[by_name], next(101));
    fprintf(f, "%s%ld %u\nESC\n", number_keyword, numbers[by_number], next(101));
  }
  fputs("c\ne\n", f);
  finish(f);

  /* A teacher's term: rounds of a change dialogue that changes one score
   * by number and one by name, then the report, which each change makes
   * anew. */
  f = create(folder, "term.in");
  for (long i = 0; i < rounds; ++i) {
    const unsigned by_number = next(class_size), by_name = next(class_size);
    fprintf(f, "b\n%s%ld %u\n", number_keyword, numbers[by_number], next(101));
    fprintf(f, "%s%s %u\nESC\nc\n", name_keyword, names[by_name], next(101));
  }
  fputs("e\n", f);
  finish(f);
  return 0;
}
