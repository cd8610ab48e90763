#pragma once
// Going straight to a game from the command line, as choosing the mode in the main menu and
// answering "continue" does: the mode goes into the game manager and the gameplay scene runs,
// which restores that mode's saved game when one is in progress.

#include <string>

class GameApp;

/// Before launch: a mode's name makes launch open that mode's game instead of the main menu;
/// an empty name leaves the menu first.
void startChosenMode(const std::string& name, GameApp& app);
