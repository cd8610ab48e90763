#pragma once
// The plonkit program, command line in, exit status out: the desktop's main() and the browser
// page's scripted runs (which play headless, as `plonkit --headless` does) share it.

#include <string>

class GameApp;
struct Options;

/// Runs the program as `plonkit ARGS` would, with the game's resources under `resourceRoot`.
/// `endProcess`: once the saves are on disk, the process ends there (std::_Exit with the status)
/// without tearing the window and devices down; a caller that goes on afterwards passes false.
int runProgram(int argc, const char* const argv[], const std::string& resourceRoot, bool endProcess = false);
/// Before launch, as every run does: the game's engine starts from the options' seed (which must
/// be set) and launch opens the options' mode. A replay watched in the page starts its game here too.
void prepareGame(const Options& options, GameApp& app);
