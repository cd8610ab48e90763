#include "Core/SceneIds.h"

#include "Gameplay/SceneGameplay.h"
#include "Menus/SceneMainMenu.h"

namespace {

constexpr SceneEntry Scenes[] = {
    {SceneIds::MainMenu, &createScene<SceneMainMenu>, 0.0f},
    {SceneIds::Gameplay, &createScene<SceneGameplay>, 0.5f},
};

} // namespace

std::span<const SceneEntry> sceneTable() { return Scenes; }
