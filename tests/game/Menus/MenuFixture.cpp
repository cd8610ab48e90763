/*
 * Drives the menus by simulated touches and reports the nodes on screen and the service calls
 * recorded. A test usually gets a node from find and hands it to tapNode, which works out a point
 * for tap. The call log is cleared before and after each test.
 */
#include "game/Menus/MenuFixture.h"

#include "Core/GameManager.h"

#include <pk/scene/Scene.h>
#include <pk/sched/Director.h>

#include <algorithm>

void MenuFixture::SetUp() {
    ScreenFixture::SetUp();
    ServiceCalls::clear();
}

void MenuFixture::TearDown() {
    ServiceCalls::clear();
    ScreenFixture::TearDown();
}

void MenuFixture::tap(const pk::Vec2& point) {
    driver_->touchBegan(driver_->now(), point);
    driver_->touchEnded(driver_->now(), point);
    frames(2);
}

void MenuFixture::tapNode(const pk::Node* node) {
    ASSERT_NE(node, nullptr);
    const pk::Rect box = node->getBoundingBox();
    // The box is in the parent's coordinates, so the parent converts it; the node must have one.
    tap(node->getParent()->convertToWorldSpace(pk::Vec2(box.getMidX(), box.getMidY())));
}

namespace {

pk::Node* findIn(pk::Node* node, const std::string& name) {
    // A hidden node ends the search of its whole branch, so a closed popup's buttons are not
    // found.
    if (!node || !node->isVisible()) return nullptr;
    if (node->getName() == name) return node;
    for (pk::Node* child : node->getChildren())
        if (pk::Node* found = findIn(child, name)) return found;
    return nullptr;
}

} // namespace

pk::Node* MenuFixture::find(const std::string& name) {
    return findIn(pk::Director::getInstance()->getRunningScene(), name);
}

void MenuFixture::switchTo(int sceneId) {
    GameManager::getInstance()->runSceneWithID(sceneId);
    frames(40);
}

int MenuFixture::callsOf(const std::string& name) { return int(calls(name).size()); }

std::vector<ServiceCall> MenuFixture::calls(const std::string& name) {
    std::vector<ServiceCall> found;
    for (const ServiceCall& call : ServiceCalls::recorded())
        if (call.name == name) found.push_back(call);
    return found;
}
