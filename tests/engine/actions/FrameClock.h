#pragma once
// A running scene with one node on it, and a clock that runs whole director frames, so action
// tests see exactly what the game sees frame by frame.

#include <pk/base/Log.h>
#include <pk/base/Ref.h>
#include <pk/scene/Scene.h>
#include <pk/sched/Director.h>

#include <gtest/gtest.h>

#include <functional>

namespace pktest {

constexpr double FRAME60 = 1.0 / 60;

class FrameClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        pk::Director::getInstance()->reset();
        scene = pk::Scene::create();
        pk::Director::getInstance()->runWithScene(scene);
        node = pk::Node::create();
        scene->addChild(node);
    }

    void TearDown() override {
        node.reset();
        scene.reset();
        pk::Director::getInstance()->reset();
    }

    void frames(int count, double dt = FRAME60) {
        for (int i = 0; i < count; ++i) pk::Director::getInstance()->runFrame(dt);
    }

    /// Runs frames until `done` holds; returns the frame it first held on (0 = never, within `limit`).
    int frameWhen(const std::function<bool()>& done, double dt = FRAME60, int limit = 1000) {
        for (int frame = 1; frame <= limit; ++frame) {
            pk::Director::getInstance()->runFrame(dt);
            if (done()) return frame;
        }
        return 0;
    }

    pk::RefPtr<pk::Scene> scene;
    pk::RefPtr<pk::Node> node;
};

} // namespace pktest
