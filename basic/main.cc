// quillmark-basic: the same book with add and change only.
#include "basic/basic_command_loop.h"
#include "console/session.h"

int main() { return quillmark::run(quillmark::basic_command_loop); }
