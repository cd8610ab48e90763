#pragma once
// What the game manager asks of the floors above the ground floor, which it may not include: the
// player's switches, best scores and achievements (Persistence), the ad bridge (Services) and the
// board (Components). Each is declared here and defined on the floor named beside it, so the
// ground floor builds on nothing above it and this list is the whole of what it needs from there.

#include "Core/GameTables.h"

namespace FloorHooks {

// Persistence/UserData.cpp
bool isSoundOn();
bool isMusicOn();
/// Whether the score beats the current mode's stored best (UserData::CheckHigh).
bool beatsBest(int score);
/// The current mode's best := the score when higher, and the settings file written.
void storeBest(int score);
/// Achievements: every score with the rows it cleared, then the mode's score bands.
void countScore(eGameMode mode, int score, int rows);
/// Achievements: the level just reached.
void countLevel(int level);

// Services/AdmobHelper.cpp
void showBanner(bool visible);
void showInterstitial();

// Components/ComBoardManager.cpp
/// Whether a landed block sits in the cell; indices outside the grid read as empty.
bool isLandedCell(int column, int row);

} // namespace FloorHooks
