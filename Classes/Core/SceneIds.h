#pragma once
// The scene ids, and the shape of the scene table the game manager switches scenes by: how each
// scene is built and whether it fades in. The table itself stands at the top, where every scene is
// visible (App/SceneTable.cpp); a scene joins the game by filling in its entry's `create`.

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
constexpr int MAIN_MENU = 0;
constexpr int GAMEPLAY = 1;
/// The scene id before the first scene runs.
constexpr int NONE = 2;
} // namespace SceneIds

/// The game's scene table; defined in App/SceneTable.cpp.
std::span<const SceneEntry> sceneTable();
