#pragma once
// Menus and popups on the game's real sheets and fonts: the screen fixture plus taps at a
// node's centre, the service calls made, and the scenes the game manager builds.

#include "game/Gameplay/ScreenFixture.h"

#include "Services/ServiceCalls.h"

#include <pk/base/Types.h>

#include <string>
#include <vector>

namespace pk {
class Node;
}

class MenuFixture : public ScreenFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A touch that begins and ends at the point, then two frames.
    void tap(const pk::Vec2& point);
    /// Taps the centre of the node's box on screen.
    void tapNode(const pk::Node* node);
    /// The shown node of that name in the running scene, depth first; null when there is none.
    static pk::Node* find(const std::string& name);
    /// Runs the game manager's scene of that id and the frames its fade takes.
    void switchTo(int sceneId);

    static int callsOf(const std::string& name);
    static std::vector<ServiceCall> calls(const std::string& name);
};
