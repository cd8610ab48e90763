#pragma once
// The first screen and the one "home" and "menu" return to: the main menu layer and the
// continue-or-new-game popup. Choosing a mode posts "showconfirm"; the scene then asks the
// question when that mode has a game in progress, or starts a new game of it at once.

#include <pk/scene/Scene.h>

class PopupConfirm;

class SceneMainMenu : public pk::Scene {
public:
    static constexpr int CONFIRM_Z = 1000;
    static constexpr const char* CONFIRM_NAME = "confirm";
    static constexpr const char* MUSIC = "sounds/bg_main.mp3";

    static SceneMainMenu* create();
    /// Listens for "showconfirm" until destroyed.
    SceneMainMenu();
    ~SceneMainMenu() override;
    /// The menu music, the menu layer and the hidden popup; false only when the scene itself fails.
    bool init() override;
    /// The current mode was chosen.
    void onShowConfirm(pk::Ref* sender);

    PopupConfirm* getConfirm() const { return confirm_; }

private:
    /// A child of the scene; not owned.
    PopupConfirm* confirm_ = nullptr;
};
