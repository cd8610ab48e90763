/*
 * Ties scene ids to their factories; the span handed out views a static array, so it never
 * dangles.
 */
#include "Core/SceneIds.h"

#include "Gameplay/SceneGameplay.h"
#include "Menus/SceneMainMenu.h"

namespace {

constexpr SceneEntry SCENES[] = {
    {SceneIds::MAIN_MENU, &createScene<SceneMainMenu>, 0.0f},
    {SceneIds::GAMEPLAY, &createScene<SceneGameplay>, 0.5f},
};

} // namespace

std::span<const SceneEntry> sceneTable() { return SCENES; }
