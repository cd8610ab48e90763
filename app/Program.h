#pragma once
// The plonkit program, command line in, exit status out: the desktop's main() and the browser
// page's scripted runs (which play headless, as `plonkit --headless` does) share it.

#include <string>

/// Runs the program as `plonkit ARGS` would, with the game's resources under `resourceRoot`.
int runProgram(int argc, const char* const argv[], const std::string& resourceRoot);
