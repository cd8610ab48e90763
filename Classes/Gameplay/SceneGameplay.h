#pragma once
// The scene of one game: it resets the game manager and the board, stacks the play screen's
// layers (background, the mode's gameplay layer, the head-up display, the effect layer, the
// game-over and pause popups), counts the mode as started, starts its music, hands the layer the
// mode's saved game, and turns "over" and "pause" into their popups.
//
// z orders: background −2, mode layer 1, head-up display 2, effect layer 3, game over 5, pause 100.

#include "Core/GameTables.h"

#include <pk/scene/Scene.h>

#include <functional>

class LayerMainGameplay;
class PopupPause;

class SceneGameplay : public pk::Scene {
public:
    static constexpr int BACKGROUND_Z = -2;
    static constexpr int MODE_LAYER_Z = 1;
    static constexpr int HUD_Z = 2;
    static constexpr int EFFECT_LAYER_Z = 3;
    static constexpr int GAMEOVER_Z = 5;
    static constexpr int PAUSE_Z = 100;
    /// The keyboard highlight draws nothing; last, so it never shifts the layers' places.
    static constexpr int MENU_FOCUS_Z = 101;
    static constexpr const char* GAMEOVER_NAME = "over";
    static constexpr const char* PAUSE_NAME = "pause";

    static SceneGameplay* create();
    /// Listens for "over" and "pause" until destroyed; resets the game manager and the board.
    SceneGameplay();
    ~SceneGameplay() override;
    /// Builds the children for the game manager's mode; false only when the scene itself fails.
    bool init() override;

    /// The white fill of a lost game has ended: shows the game-over popup.
    virtual void observerGameover(pk::Ref* sender);
    /// The pause button or key was pressed: shows the pause popup unless it is open or the game
    /// is lost.
    virtual void observerPause(pk::Ref* sender);

    /// What the program around the game learns of each game: `building` as its play screen is
    /// built, and `entered` as it enters the running scene, before its first frame and its first
    /// draw of a piece. Set before launch; either may be empty.
    struct PlayHooks {
        std::function<void(eGameMode mode)> building;
        std::function<void()> entered;
    };
    static void setPlayHooks(PlayHooks hooks);

    void onEnter() override;

    /// The mode's gameplay layer, or null for a mode without one.
    LayerMainGameplay* getModeLayer() const { return modeLayer_; }
    pk::Node* getEffectLayer() const { return effectLayer_; }
    PopupPause* getPausePopup() const { return pausePopup_; }

private:
    void addBackground();
    void addModeLayer(eGameMode mode);

    /// Children of the scene; not owned.
    LayerMainGameplay* modeLayer_ = nullptr;
    pk::Node* effectLayer_ = nullptr;
    PopupPause* pausePopup_ = nullptr;
};
