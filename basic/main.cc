// quillmark-basic: the same book with add and change only.
#include "console/session.h"

int main() { return quillmark::run(quillmark::basic_command_loop); }
