#pragma once
// The play screen's head-up display: the top bar (pause button, mode name, best and current
// score) and the numbers in the boxes beside the board (combo or turns, level, goal, time). One
// display for the whole process, moved into each new gameplay scene; while a game runs it
// refreshes its numbers from the game manager every frame and rolls the score label.

#include <pk/base/Types.h>
#include <pk/scene/Scene.h>

#include <array>
#include <optional>
#include <string>

namespace pk {
class Label;
}

class LayerHud : public pk::Layer {
public:
    /// Created on first use and kept for the whole process; never null.
    static LayerHud* getInstance();

    /// Builds the top bar and the labels and sets their start texts. Running it again rebuilds
    /// the display from scratch (after the fonts and sheets have been loaded, say).
    bool init() override;
    /// Moves the display under `node` at z and position, and switches its per-frame refresh on.
    void addToLayer(pk::Node* node, int z, const pk::Vec2& position);
    /// The texts of a game not yet started: "0" scores and boxes, "--" time, the mode's name and best.
    virtual void resetHud();
    /// Sets the text of the named label; a name without a label does nothing.
    void setLabelString(const std::string& name, const std::string& text);
    /// Just below the time's ":" separator, where time bonuses fly to; (0, 0) without the labels.
    pk::Vec2 getLabelTimePos() const;
    /// Any value but 0 is one soft-drop row and scores exactly one point.
    void setSoftLabelValue(int value);
    /// The pause button: posts "pause", with its sound; nothing once the game is lost.
    void onPause(pk::Node* sender);
    /// While the game is started: rolls the score to the game manager's and copies the counters.
    void update(float dt) override;
    /// Copies the game manager's time, combo (or turns), goal and level into their boxes.
    void showCounters();

private:
    void initLabels();
    void initTopBar();
    void refreshScore();
    pk::Node* addSprite(const char* frame, const pk::Vec2& position);
    pk::Label* labelNamed(const std::string& name) const;

    /// The labels the per-frame refresh writes, found once when the display is built. They are
    /// this layer's children (not owned), and only init() takes them away.
    struct RefreshedLabels {
        pk::Label* score = nullptr;
        pk::Label* timeM = nullptr;
        pk::Label* timeS = nullptr;
        pk::Label* combo = nullptr;
        pk::Label* goal = nullptr;
        pk::Label* level = nullptr;
    };

    /// What showCounters last wrote: the values (clock seconds, combo or turns, goal, level) and
    /// the texts made of them, so that a frame that changes neither formats nothing.
    struct ShownCounters {
        std::optional<std::array<int, 4>> values;
        std::array<std::string, 5> texts;
    };

    static LayerHud* instance_;
    RefreshedLabels refreshed_;
    ShownCounters shown_;
    /// What the score label was last told to roll to.
    int displayedScore_ = 0;
};
