#pragma once
// Going straight to a game from the command line, as choosing the mode in the main menu and
// answering "continue" does: the mode goes into the game manager and the gameplay scene runs,
// which restores that mode's saved game when one is in progress.

#include <string>

/// Empty when the mode (a name --mode accepts, or none) can be played; otherwise the one line
/// that says why not.
std::string modeUnavailable(const std::string& name);
/// After launch. An empty name starts a classic game only when launch opened no first scene
/// (there is no main menu to choose from yet); otherwise the menu stays.
void startChosenMode(const std::string& name);
