#include "ModeStart.h"

#include "Core/GameManager.h"
#include "Core/ModeTable.h"
#include "Core/SceneIds.h"

#include <pk/sched/Director.h>

std::string modeUnavailable(const std::string& name) {
    if (name.empty()) return "";
    const ModeEntry* mode = findModeNamed(name);
    if (!mode) return "there is no mode '" + name + "'";
    if (!isPlayable(mode->id)) return "the " + name + " mode cannot be played yet";
    return "";
}

void startChosenMode(const std::string& name) {
    if (name.empty() && pk::Director::getInstance()->getRunningScene()) return;
    const ModeEntry* mode = findModeNamed(name.empty() ? "classic" : name);
    if (!mode) return;
    GameManager::getInstance()->setGameMode(mode->id);
    GameManager::getInstance()->runSceneWithID(SceneIds::Gameplay);
}
