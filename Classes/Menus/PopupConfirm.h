#pragma once
// The question asked when the chosen mode has a game in progress: continue it, or erase it and
// start a new one. Both answers start the gameplay scene; the close button goes back to the menu.
// The mode is the game manager's current one, set by the menu just before the popup opens.

#include "Menus/BasePopup.h"

class PopupConfirm : public BasePopup {
public:
    static constexpr const char* MESSAGE =
        "Do you want to continue your previous game, if you choose <New Game> your previous saved will be erased";

    static PopupConfirm* create();
    /// The box, the message and the three buttons at the window centre; outside touches are swallowed.
    bool init() override;
    /// "continue", "new" or "close"; no click sound.
    void onSelected(pk::Node* sender);

private:
    /// Starting answers show an interstitial about half of the time, by the parity of rand().
    static void startMode(bool eraseSavedGame);
};
