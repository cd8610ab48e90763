#include "Services/ServiceSettings.h"

#include <iterator>

namespace {

// Indexed by mode number.
constexpr const char* Leaderboards[] = {
    "CgkIplonkit_classicEAIQAQ",
    "CgkIplonkit_challengeEAIQAg",
    "CgkIplonkit_endlessEAIQAw",
    "CgkIplonkit_timeEAIQBA",
};

} // namespace

const char* ServiceSettings::leaderboardId(int mode) {
    if (mode < 0 || mode >= static_cast<int>(std::size(Leaderboards))) return nullptr;
    return Leaderboards[mode];
}
