// plonkit: the game on the desktop, or headless for tests and automated players (see --help).

#include "Program.h"

int main(int argc, char* argv[]) { return runProgram(argc, argv, PK_RESOURCE_DIR); }
