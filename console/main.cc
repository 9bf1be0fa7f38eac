// quillmark, the full edition: add, change, report, delete, save.
#include "console/command_loop.h"
#include "console/session.h"

int main(int argc, char** argv) { return quillmark::run(argc, argv, quillmark::command_loop); }
