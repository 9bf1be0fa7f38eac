// quillmark-basic: the same book with add and change only.
#include "basic/basic_command_loop.h"
#include "console/session.h"

int main(int argc, char** argv) {
  return quillmark::run(argc, argv, quillmark::basic_command_loop);
}
