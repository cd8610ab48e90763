#include "ModeStart.h"

#include "App/GameApp.h"
#include "Core/GameManager.h"
#include "Core/ModeTable.h"
#include "Core/SceneIds.h"

std::string modeUnavailable(const std::string& name) {
    if (name.empty()) return "";
    const ModeEntry* mode = findModeNamed(name);
    if (!mode) return "there is no mode '" + name + "'";
    if (!isPlayable(mode->id)) return "the " + name + " mode cannot be played yet";
    return "";
}

void startChosenMode(const std::string& name, GameApp& app) {
    const ModeEntry* mode = findModeNamed(name);
    if (!mode) return;
    GameManager::getInstance()->setGameMode(mode->id);
    app.setFirstSceneID(SceneIds::Gameplay);
}
