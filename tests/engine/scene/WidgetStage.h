#pragma once
// A running scene with a catch-all touch listener drawn below everything, and sprite frames for
// widget pictures, so widget tests can tell a swallowed touch from one that went through.

#include <pk/backend/InputDelivery.h>
#include <pk/base/Ref.h>
#include <pk/events/EventDispatcher.h>
#include <pk/render/SpriteFrame.h>
#include <pk/render/Texture.h>
#include <pk/scene/Scene.h>
#include <pk/sched/Director.h>

#include <gtest/gtest.h>

#include <vector>

namespace pktest {

class WidgetStage : public ::testing::Test {
protected:
    void SetUp() override {
        pk::Director* director = pk::Director::getInstance();
        director->reset();
        director->setFrameSize(pk::Size(640, 1136));
        director->setDesignResolutionSize(640, 1136, pk::ResolutionPolicy::FixedHeight);
        addFrame("btn.png", pk::Size(100, 40));
        addFrame("btn_click.png", pk::Size(100, 40));
        addFrame("on.png", pk::Size(50, 50));
        addFrame("on_click.png", pk::Size(50, 50));
        addFrame("off.png", pk::Size(60, 30));
        scene = pk::Scene::create();
        director->runWithScene(scene);
        below = pk::Node::create();
        scene->addChild(below, -10);
        auto* listener = pk::TouchListener::create();
        listener->onTouchBegan = [this](pk::Touch*) {
            ++belowTouches;
            return true;
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, below);
    }

    void TearDown() override {
        below.reset();
        scene.reset();
        pk::Director::getInstance()->reset();
        pk::SpriteFrameCache::getInstance()->removeAll();
    }

    static pk::EventDispatcher* dispatcher() { return pk::Director::getInstance()->getEventDispatcher(); }
    static pk::InputDelivery input() { return pk::InputDelivery(); }

    /// One touch: begins at the first point, moves through the middle ones, ends at the last.
    void touch(const std::vector<pk::Vec2>& path) {
        input().touchBegan(1, path.front());
        for (size_t i = 1; i + 1 < path.size(); ++i) input().touchMoved(1, path[i]);
        input().touchEnded(1, path.back());
    }

    void addFrame(const char* name, pk::Size size) {
        static pk::Texture* sheet = [] {
            pk::Texture* made = pk::Texture::createFromFile("widgets.png", pk::Size(256, 256));
            made->retain();
            return made;
        }();
        pk::SpriteFrameCache::getInstance()->addSpriteFrame(
            pk::SpriteFrame::create(sheet, pk::Rect(pk::Vec2(), size), false, pk::Vec2(), size), name);
    }

    pk::RefPtr<pk::Scene> scene;
    pk::RefPtr<pk::Node> below;
    int belowTouches = 0;
};

} // namespace pktest
