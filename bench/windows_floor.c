/* F for Windows, the floor of a workload of quillmark.exe: the least that
 * any Windows program doing its job must ask of the system, through the
 * same calls that quillmark.exe makes, and nothing else.
 *
 *   1. open datain.txt (CreateFileW, others may read and delete it), take
 *      its identity (GetFileInformationByHandle) and read the class,
 *      64 KiB per ReadFile;
 *   2. read all of standard input, 64 KiB per ReadFile;
 *   3. write OUTPUT_BYTES bytes to standard output, 1 MiB per WriteFile,
 *      from a block already in the cache;
 *   4. save: a new file beside the data file (CreateFileW, CREATE_NEW),
 *      WriteFile of the class, FlushFileBuffers, CloseHandle, then the
 *      identity of the name looked at again and ReplaceFileW over the old
 *      file.
 *
 * Cross-compiled with mingw-w64 and run under Wine by bench/windows-run.
 *
 * usage: windows_floor.exe OUTPUT_BYTES
 */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

enum {
  block_size = 1 << 16,      /* one read */
  write_size = 1 << 20,      /* one write of standard output */
  class_bytes = 1 << 20,     /* the most of the class that is read */
};

static char block[write_size];
static char class_text[class_bytes];

static void fail(const char* what) {
  fprintf(stderr, "windows_floor: %s: error %lu\n", what, GetLastError());
  exit(1);
}

/* Reads `h` into `to` until `size` bytes or the end, 64 KiB per call. */
static DWORD read_up_to(HANDLE h, char* to, DWORD size) {
  DWORD got = 0;
  while (got < size) {
    DWORD n = 0;
    const DWORD want = size - got > block_size ? block_size : size - got;
    if (!ReadFile(h, to + got, want, &n, NULL)) {
      if (GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF) break;
      fail("ReadFile");
    }
    if (n == 0) break;
    got += n;
  }
  return got;
}

static void write_all(HANDLE h, const char* data, DWORD size) {
  while (size > 0) {
    DWORD wrote = 0;
    if (!WriteFile(h, data, size, &wrote, NULL) || wrote == 0) fail("WriteFile");
    data += wrote;
    size -= wrote;
  }
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: windows_floor.exe OUTPUT_BYTES\n");
    return 2;
  }
  long long output_bytes = _atoi64(argv[1]);

  /* 1. The class. */
  const HANDLE data = CreateFileW(L"datain.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (data == INVALID_HANDLE_VALUE) fail("datain.txt");
  BY_HANDLE_FILE_INFORMATION loaded;
  if (!GetFileInformationByHandle(data, &loaded)) fail("GetFileInformationByHandle");
  const DWORD class_size = read_up_to(data, class_text, sizeof class_text);

  /* 2. Standard input, to its end. */
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  while (read_up_to(in, block, block_size) == block_size) {
  }

  /* 3. The output, from a block that stays in the cache. */
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  memset(block, 'x', sizeof block);
  while (output_bytes > 0) {
    const DWORD size = output_bytes > write_size ? write_size : (DWORD)output_bytes;
    write_all(out, block, size);
    output_bytes -= size;
  }

  /* 4. The save. */
  const HANDLE saved = CreateFileW(L"datain.txt.saving-floor", GENERIC_WRITE, 0, NULL, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, NULL);
  if (saved == INVALID_HANDLE_VALUE) fail("datain.txt.saving-floor");
  write_all(saved, class_text, class_size);
  if (!FlushFileBuffers(saved)) fail("FlushFileBuffers");
  CloseHandle(saved);
  CloseHandle(data);
  WIN32_FILE_ATTRIBUTE_DATA now;
  if (!GetFileAttributesExW(L"datain.txt", GetFileExInfoStandard, &now)) fail("datain.txt");
  if (now.nFileSizeLow != loaded.nFileSizeLow) fail("datain.txt changed");
  /* Full paths, as quillmark.exe gives them: Wine's ReplaceFileW needs them. */
  wchar_t target[MAX_PATH], source[MAX_PATH];
  if (GetFullPathNameW(L"datain.txt", MAX_PATH, target, NULL) == 0 ||
      GetFullPathNameW(L"datain.txt.saving-floor", MAX_PATH, source, NULL) == 0)
    fail("GetFullPathNameW");
  if (!ReplaceFileW(target, source, NULL, REPLACEFILE_IGNORE_MERGE_ERRORS, NULL, NULL))
    fail("ReplaceFileW");
  return 0;
}
