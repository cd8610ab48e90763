#pragma once
// A play screen as the gameplay scene stacks it, without the scene class: the real sheets and
// fonts, a window of a chosen width (so a chosen scale ratio), a fresh board and data directory,
// an effect layer at z 3 and the mode's layer at z 1 in a running scene, and frames of exactly
// 1/60 s.

#include <gtest/gtest.h>

#include "Core/GameManager.h"
#include "Gameplay/LayerMainGameplay.h"
#include "game/GameTestSupport.h"

#include <pk/base/Ref.h>
#include <pk/base/Types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pk {
class Label;
class Node;
class Scene;
class Sprite;
} // namespace pk

/// The base layer with the level-1 shapes, for what every mode shares.
class PlainLayer : public LayerMainGameplay {
public:
    static PlainLayer* create() { return pk::createObject<PlainLayer>(); }
    void initNodes() override {
        LayerMainGameplay::initNodes();
        addFirstLevelShapes();
    }
    float secondsLeft() const { return secondsLeft_; }
    void setSecondsLeft(float seconds) { secondsLeft_ = seconds; }
};

class GameplayFixture : public ::testing::Test {
public:
    /// Sprites among the node's children showing that sheet frame.
    static std::vector<pk::Sprite*> spritesOf(const pk::Node* parent, const std::string& frame);
    static std::vector<pk::Label*> labelsOf(const pk::Node* parent);
    /// The head-up display's text of that label.
    static std::string hudText(const std::string& name);
    static void expectNear(const pk::Vec2& actual, const pk::Vec2& expected, const std::string& what);

protected:
    void SetUp() override;
    void TearDown() override;

    /// The window width in design units (the height is 1136); call before build.
    void useWindowWidth(float width);
    /// The layer of that class for a new game in `mode`, in a running scene with the effect layer.
    template <class Layer>
    Layer* build(eGameMode mode) {
        prepareGame(mode);
        Layer* layer = Layer::create();
        place(layer);
        return layer;
    }
    void prepareGame(eGameMode mode);
    void place(LayerMainGameplay* layer);

    static void frames(int n);
    /// Runs frames until the virtual clock has reached `seconds`.
    static void runUntil(double seconds);
    static double now();
    /// Through the countdown, into play.
    static void runIntoPlay();
    /// Times each name was posted since the test began.
    int posted(const std::string& name) const;

    pk::Scene* scene_ = nullptr;
    pk::Node* effects_ = nullptr;
    LayerMainGameplay* layer_ = nullptr;
    std::filesystem::path saveDir_;
    std::vector<std::string> log_;

private:
    float windowWidth_ = 640;
    pk::RefPtr<pk::Node> listener_;
    std::vector<std::string> posts_;
};
