#include "ModeStart.h"

#include "Core/GameManager.h"
#include "Core/SceneIds.h"

#include <pk/sched/Director.h>

namespace {

struct ModeChoice {
    const char* name;
    eGameMode mode;
    /// Whether the mode's play screen exists yet.
    bool playable;
};

constexpr ModeChoice kModes[] = {
    {"classic", MODE_CLASSIC, true},
    {"endless", MODE_ENDLESS, true},
    {"challenge", MODE_CHALLENGE, false},
    {"time", MODE_TIME, false},
};

const ModeChoice* findMode(const std::string& name) {
    for (const ModeChoice& choice : kModes) {
        if (name == choice.name) return &choice;
    }
    return nullptr;
}

} // namespace

std::string modeUnavailable(const std::string& name) {
    if (name.empty()) return "";
    const ModeChoice* choice = findMode(name);
    if (!choice) return "there is no mode '" + name + "'";
    if (!choice->playable) return "the " + name + " mode cannot be played yet";
    return "";
}

void startChosenMode(const std::string& name) {
    if (name.empty() && pk::Director::getInstance()->getRunningScene()) return;
    const ModeChoice* choice = findMode(name.empty() ? "classic" : name);
    if (!choice) return;
    GameManager::getInstance()->setGameMode(choice->mode);
    GameManager::getInstance()->runSceneWithID(SceneIds::Gameplay);
}
