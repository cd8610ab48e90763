#pragma once
// The main menu's screen: the title, the four mode buttons and the service row (leaderboards,
// share, rate or more games, music, sound), plus the digit keys 1–4 as shortcuts for the modes.
// A mode choice goes into the game manager and is announced with "showconfirm".

#include <pk/base/Ref.h>
#include <pk/scene/Scene.h>

namespace pk {
class KeyboardListener;
class MenuItem;
class MenuItemToggle;
enum class KeyCode : int;
} // namespace pk

class LayerMainMenu : public pk::Layer {
public:
    static LayerMainMenu* create();
    /// Builds the screen with the toggles and the rate / more-games spot as the settings say,
    /// and listens to the keyboard.
    bool init() override;
    /// A mode button: click sound, mode, analytics event, "showconfirm".
    void onSelected(pk::Node* sender);
    /// The service row; each branch ends with the click sound, heard only when sound is now on.
    void onSelected2(pk::Node* sender);
    /// Keys 1, 2, 3 and 4 choose classic, endless, challenge and time, silently; not while a
    /// popup is shown.
    void onKeyPressed(pk::KeyCode key);

    pk::MenuItem* getRateItem() const { return rate_; }
    pk::MenuItem* getMoreItem() const { return more_; }
    pk::MenuItemToggle* getMusicToggle() const { return music_; }
    pk::MenuItemToggle* getSoundToggle() const { return sound_; }

private:
    void addBackground();
    void addTitle();
    void addModeMenu();
    void addServiceMenu();
    void showRated(bool rated);

    /// Items of the layer's menus; not owned.
    pk::MenuItem* rate_ = nullptr;
    pk::MenuItem* more_ = nullptr;
    pk::MenuItemToggle* music_ = nullptr;
    pk::MenuItemToggle* sound_ = nullptr;
    pk::RefPtr<pk::KeyboardListener> keyboard_;
};
