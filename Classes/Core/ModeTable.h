#pragma once
// The one table of the game's modes, by eGameMode: every fact of a mode that the game reads
// anywhere stands in its row. The play-screen layer of each mode is the one fact that cannot sit
// on the ground floor; it stands beside the layers (Gameplay/ModeLayers.cpp).

#include "Core/GameTables.h"

#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>

/// An achievement earned by reaching a score in the mode, named as the achievement record names it.
struct ModeScoreAward {
    int atLeast;
    const char* award;
};

/// What the play screen's first box counts.
enum class FirstBox { Combo, Turns };

struct ModeEntry {
    eGameMode id;
    /// The name on the command line, and (capitalised) in the best-score log lines.
    const char* name;
    /// The head-up display's mode label.
    const char* title;
    /// The saved game's file in the writable directory.
    const char* saveFile;
    /// Where the best score's 4 bytes sit in "data.sav".
    size_t settingsOffset;
    const char* music;
    FirstBox firstBox;
    /// The game-services leaderboard a lost game submits the best score to.
    const char* leaderboard;
    /// Highest first; only the highest band a new score reaches is earned.
    std::span<const ModeScoreAward> scoreAwards;
};

namespace ModeTableData {
inline constexpr ModeScoreAward CLASSIC_AWARDS[] = {
    {300000, "OverClocking"}, {100000, "MorePower"}, {50000, "GoodJob"}};
inline constexpr ModeScoreAward CHALLENGE_AWARDS[] = {{30000, "YouUnderestimateMe"}, {10000, "Challenging"}};
inline constexpr ModeScoreAward ENDLESS_AWARDS[] = {{10000, "KeepGoing"}};
} // namespace ModeTableData

inline constexpr ModeEntry MODES[] = {
    {MODE_CLASSIC, "classic", "CLASSIC", "classic.sav", 6, "sounds/bg_main.mp3", FirstBox::Combo,
     "CgkIplonkit_classicEAIQAQ", ModeTableData::CLASSIC_AWARDS},
    {MODE_CHALLENGE, "challenge", "Challenge", "challenge.sav", 18, "sounds/bg_challenge.mp3", FirstBox::Combo,
     "CgkIplonkit_challengeEAIQAg", ModeTableData::CHALLENGE_AWARDS},
    {MODE_ENDLESS, "endless", "Endless", "endless.sav", 14, "sounds/bg_endless.mp3", FirstBox::Turns,
     "CgkIplonkit_endlessEAIQAw", ModeTableData::ENDLESS_AWARDS},
    // The time mode plays the challenge music.
    {MODE_TIME, "time", "Timely", "time.sav", 10, "sounds/bg_challenge.mp3", FirstBox::Combo, "CgkIplonkit_timeEAIQBA",
     std::span<const ModeScoreAward>()},
};

inline constexpr size_t MODE_COUNT = std::size(MODES);
static_assert(MODE_COUNT == MODE_TIME + 1, "one row for every eGameMode");

/// The order the game lists its modes in (the menu's buttons, the best-score log lines).
inline constexpr eGameMode MODES_LISTED[] = {MODE_CLASSIC, MODE_ENDLESS, MODE_CHALLENGE, MODE_TIME};
static_assert(std::size(MODES_LISTED) == MODE_COUNT);

namespace ModeTableData {
constexpr bool rowsInIdOrder() {
    for (size_t i = 0; i < MODE_COUNT; ++i)
        if (static_cast<size_t>(MODES[i].id) != i) return false;
    return true;
}
} // namespace ModeTableData
static_assert(ModeTableData::rowsInIdOrder(), "MODES is indexed by eGameMode");

/// The mode's row; null for a value outside the table (a damaged file, say).
constexpr const ModeEntry* findMode(eGameMode mode) {
    const auto index = static_cast<size_t>(mode);
    return mode >= 0 && index < MODE_COUNT ? &MODES[index] : nullptr;
}

/// The row of the mode with that command-line name; null for any other text.
constexpr const ModeEntry* findModeNamed(std::string_view name) {
    for (const ModeEntry& mode : MODES)
        if (name == mode.name) return &mode;
    return nullptr;
}
