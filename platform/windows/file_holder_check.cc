// A program that holds a file open as a C program's fopen does on Windows:
// for reading, sharing reading and writing but not deletion, so that no
// other program can replace or remove the file while it is open.
//
//   file_holder_check FILE SECONDS
//
// Says "holding" on standard output once the file is open, keeps it open
// for SECONDS or until standard input ends, whichever comes first, then
// closes it and exits 0; exits 1 when the file cannot be opened.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

HANDLE held = INVALID_HANDLE_VALUE;

// Ends the hold when standard input ends, so that the test can release it.
DWORD WINAPI wait_for_input_end(void*) {
  char byte;
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got > 0) {
  }
  CloseHandle(held);
  ExitProcess(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: file_holder_check FILE SECONDS\n");
    return 2;
  }
  held = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "file_holder_check: cannot open %s: error %lu\n", argv[1], GetLastError());
    return 1;
  }
  std::printf("holding\n");
  std::fflush(stdout);
  CreateThread(nullptr, 0, wait_for_input_end, nullptr, 0, nullptr);
  Sleep(static_cast<DWORD>(std::atoi(argv[2])) * 1000);
  CloseHandle(held);
  return 0;
}
