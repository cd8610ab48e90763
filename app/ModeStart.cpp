/*
 * Sets the game manager's mode and the app's first scene together; a name without an entry changes
 * neither.
 */
#include "ModeStart.h"

#include "App/GameApp.h"
#include "Core/GameManager.h"
#include "Core/ModeTable.h"
#include "Core/SceneIds.h"

void startChosenMode(const std::string& name, GameApp& app) {
    const ModeEntry* mode = findModeNamed(name);
    if (!mode) return;
    GameManager::getInstance()->setGameMode(mode->id);
    app.setFirstSceneID(SceneIds::GAMEPLAY);
}
