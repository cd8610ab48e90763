#pragma once
// The play screen's world with the game's real resources: a headless session on a chosen
// screen, the sheets loaded, the game manager and user data started afresh on an empty writable
// directory, and the head-up display rebuilt for that screen.

#include "game/GameTestSupport.h"

#include <pk/base/Types.h>
#include <pk/headless/HeadlessDriver.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pk {
class Label;
class Node;
class Scene;
} // namespace pk

/// 640 × 1136 gives the scale ratio 1; a 19.5:9 phone gives a window 525 wide, ratio 0.8203125.
inline const pk::Size kDesignScreen{640, 1136};
inline const pk::Size kTallScreen{1080, 2340};

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A new session on a screen of that many pixels; the display is rebuilt for it.
    void useScreen(const pk::Size& framePixels);
    /// A plain running scene holding the display, as a gameplay scene would.
    pk::Scene* runSceneWithHud();
    void frames(int n) { driver_->runFrames(unsigned(n)); }

    static pk::Size win();
    static float ratio();
    /// The display's label of that name, or null.
    static pk::Label* label(const std::string& name);
    static std::string text(const std::string& name);

    std::unique_ptr<pk::HeadlessDriver> driver_;
    std::filesystem::path saveDir_;
    std::vector<std::string> log_;

private:
    std::string oldRoot_;
    std::vector<std::string> oldSearchPaths_;
};
