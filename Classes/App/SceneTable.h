#pragma once
// The scenes the game manager can switch to, by scene id: how each is built and whether it
// fades in. A scene joins the game by filling in its entry's `create`.

#include <span>

namespace pk {
class Scene;
}

struct SceneEntry {
    int id;
    /// Null while the scene does not exist yet: its id then behaves as an unknown one.
    pk::Scene* (*create)();
    /// 0 replaces the running scene at once.
    float fadeSeconds;
};

/// For entries: `{1, &createScene<SceneGameplay>, 0.5f}`.
template <class S>
pk::Scene* createScene() {
    return S::create();
}

namespace SceneIds {
constexpr int MainMenu = 0;
constexpr int Gameplay = 1;
/// The scene id before the first scene runs.
constexpr int None = 2;
} // namespace SceneIds

std::span<const SceneEntry> sceneTable();
