// quillmark, the full edition: add, change, report, delete, save.
#include "console/command_loop.h"
#include "console/session.h"

int main() { return quillmark::run(quillmark::command_loop); }
