#pragma once
// The popup that stops a running game: resume, replay, back to the main menu, and the music and
// sound switches. While shown the game manager's paused flag is set; opening it saves the game in
// progress and requests an interstitial, and the resume button wobbles for attention.

#include "Menus/BasePopup.h"

namespace pk {
class Button;
}

class PopupPause : public BasePopup {
public:
    static PopupPause* create();
    /// The box, title, three buttons and two toggles at the window centre; outside touches are swallowed.
    bool init() override;
    /// Opens it, saves the settings, sets the paused flag and requests an interstitial.
    void Show() override;
    /// Closes it, clears the paused flag and stops the resume button's wobble.
    void Hide() override;
    /// Starts the wobble from scale 1, rotation 0, and saves a started, unfinished game.
    void todoAfterShow() override;
    /// Leaving with its scene ("home", "replay", the back key) ends the pause too.
    void onExit() override;
    /// "resume", "replay", "home", "music" or "effect"; each ends with the click sound.
    void onFunc(pk::Node* sender);

    pk::Button* getResumeButton() const { return resume_; }

private:
    /// Not owned: a child of the content node.
    pk::Button* resume_ = nullptr;
};
