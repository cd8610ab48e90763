#pragma once
// The layer a game is played on: the board frame and the six boxes beside it, the nodes that
// carry the spawner and the counter, the 3-2-1 countdown, the game clock, the restore of a saved
// game, and the end of a lost game (banner, white fill, then "over"). It is also where the
// counter's main events arrive. Every mode is a subclass; the gameplay scene creates the mode's
// layer, hands it the effect layer and then the mode's saved game.

#include "Components/GameEvents.h"
#include "Core/GameTables.h"
#include "Core/ModeSave.h"

#include <pk/scene/Scene.h>

#include <optional>

class ComCounter;
class ComSpawner;

class LayerMainGameplay : public pk::Layer, public evtMainGame {
public:
    /// Tags and z orders of the layer's children that others find by number.
    static constexpr int TAG_COUNTER = 20;
    static constexpr int TAG_BACK_CELL = 10;
    static constexpr int TAG_SPAWNER = NodeTags::SPAWNER;
    static constexpr int TAG_FRAME = 15;
    /// The action tag of the running fever period.
    static constexpr int TAG_FEVER = 99;
    /// Box titles by slot: three on the left (top to bottom), then three on the right.
    static constexpr int BOX_COUNT = 6;

    /// Sets the clock to 0 and listens for "preover" until destroyed.
    LayerMainGameplay();
    ~LayerMainGameplay() override;

    /// Builds the play screen (the mode's initNodes) and switches the per-frame update on.
    bool init() override;
    /// The game clock: runs only while play is started, not over, not locked and not paused.
    void update(float dt) override;

    /// Restores a game whose record can be continued; anything else is ignored.
    virtual void loadSaveData(const ModeSave& save, eGameMode mode);
    /// Every mode calls this first from its own initNodes.
    virtual void initNodes();
    void loadAhead();
    virtual void startGame();
    /// "preover" arrived, or the time ran out: the game's best score is recorded and submitted
    /// at once, then the banner and the white fill.
    virtual void onGameOver(pk::Ref* sender);
    void onLevelUp() override;
    void onFeverMode() override;
    void onHighScore() override;
    void onComboDisplay(int combo) override;
    /// A floating text that lives one second; `kind` is not used.
    void displayText(const char* text, int kind, const pk::Vec2& point, pk::IntervalAction* action) override;

    void initEdgeBg();
    void initHolderBox();
    /// One step of the countdown (3, 2, 1, start); each step schedules the next.
    void countStart();
    /// The HOLD box's press handler: only a sender named "holdright" posts "holdright".
    void onSelected(pk::Node* sender);
    /// Not owned; also becomes the board's effect node.
    void setLayerEffect(pk::Node* layer);
    pk::Node* getLayerEffect() const { return effectLayer_; }
    /// One row of the white fill; after the last row, stops itself and posts "over".
    void onGameOverCellEffect(float dt);
    /// The banner, timed to follow the combo and new-high-score stamps that came with it.
    void onLevelUpEffect();
    /// Fever on, with its particles, for "value.fevertime" seconds from now.
    void onFeverModeEffect();
    void addFeverParticle();
    void removeFeverParticle();

    /// The box centre of a slot, relative to the window centre.
    static pk::Vec2 boxCentre(int slot);
    /// The title of a slot in the game manager's current mode.
    static const char* boxTitle(int slot);

    ComCounter* getCounter() const { return counter_; }
    ComSpawner* getSpawner() const { return spawner_; }
    int getCountdown() const { return countdown_; }
    /// Rows of the white fill drawn so far.
    int getFillRow() const { return fillRow_; }
    float getClock() const { return clock_; }
    /// Seconds until the running fever period ends; none while no period runs.
    std::optional<float> getFeverLeft() const;
    /// How often this layer has posted "over".
    int getOverPosted() const { return overPosted_; }

protected:
    /// The level from which a shape is dealt: its tuning value, truncated.
    static int joiningLevel(GROUP_TYPE type);
    /// Puts every shape that joins at level 1 into the spawner's pool.
    void addFirstLevelShapes();
    /// The clocks run only in play: started, not over, not locked and not paused.
    static bool isPlaying();
    static pk::Vec2 windowCentre();
    /// Where banners and texts go: the effect layer, or this layer while there is none.
    pk::Node* effects();
    pk::Node* spawnerNode() const;

    /// On nodes that are this layer's children; not owned.
    ComCounter* counter_ = nullptr;
    ComSpawner* spawner_ = nullptr;
    int countdown_ = 3;
    int fillRow_ = 0;
    float clock_ = 0;
    float secondsLeft_ = 0;
    pk::Node* effectLayer_ = nullptr;

private:
    /// The wait before the level-up banner; also marks the new high score as checked.
    float levelUpDelay();
    void showCountdownNumber();
    void showStartBanner();
    void fillRowWhite(int row);
    /// Once per lost game: erases its saved game, records its best score and submits it.
    void recordFinishedGame();
    int overPosted_ = 0;
    bool finishedGameRecorded_ = false;
};
