#include "App/SceneTable.h"

namespace {

constexpr SceneEntry Scenes[] = {
    {SceneIds::MainMenu, nullptr, 0.0f},
    {SceneIds::Gameplay, nullptr, 0.5f},
};

} // namespace

std::span<const SceneEntry> sceneTable() { return Scenes; }
