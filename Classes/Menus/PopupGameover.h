#pragma once
// The popup that closes a finished game: the score counts up from 0, the mode's best from before
// the game is shown and, when the score reaches it, rolls up with a stamped new-score icon (the
// loss itself recorded and submitted the best). Opening it requests an interstitial and clears
// the mode's saved game. Its buttons replay the mode, share the score or go back to the menu.

#include "Menus/BasePopup.h"

#include <cstdint>

namespace pk {
class Label;
class Sprite;
} // namespace pk

class PopupGameover : public BasePopup {
public:
    static constexpr float SCORE_ROLL_SECONDS = 1.2f;

    static PopupGameover* create();
    /// Reads the mode's best score as it was before this game (built with the play screen).
    PopupGameover();
    bool init() override;
    /// Rolls the score against the best from before the game, opens and requests an interstitial.
    void Show() override;
    /// Clears the mode's saved game so the finished game cannot be continued.
    void todoAfterShow() override;
    /// "replay", "share" or "menu", after the click sound.
    void onSelected(pk::Node* sender);

    pk::Label* getBestLabel() const { return best_; }
    pk::Label* getScoreLabel() const { return score_; }
    pk::Sprite* getNewScoreIcon() const { return newScore_; }

private:
    void onNewBest(float secondsLeft);
    void forgetFinishedGame();

    /// Children of the content node; not owned.
    pk::Label* best_ = nullptr;
    pk::Label* score_ = nullptr;
    pk::Sprite* newScore_ = nullptr;
    int32_t oldBest_ = 0;
    bool finishedGameForgotten_ = false;
};
