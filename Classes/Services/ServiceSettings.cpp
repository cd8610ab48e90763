/*
 * Maps a mode number to its leaderboard id through the mode table.
 */
#include "Services/ServiceSettings.h"

#include "Core/ModeTable.h"

const char* ServiceSettings::leaderboardId(int mode) {
    const ModeEntry* entry = findMode(static_cast<eGameMode>(mode));
    return entry ? entry->leaderboard : nullptr;
}
