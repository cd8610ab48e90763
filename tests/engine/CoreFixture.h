#pragma once
// Shared by the engine-core tests: a clean director for every case, and nodes, components and
// actions that write what happens to them into a journal, so a test can assert on the order.

#include <pk/actions/Action.h>
#include <pk/base/Log.h>
#include <pk/scene/Component.h>
#include <pk/scene/Scene.h>
#include <pk/sched/Director.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pktest {

using Journal = std::vector<std::string>;

/// A node that journals "enter X", "exit X", "update X" and "free X". It records enter after the
/// base and exit before it, the override style that shows whether the engine keeps the order.
class Probe : public pk::Node {
public:
    static Probe* create(const std::string& label, Journal& journal) {
        auto* probe = new Probe(label, journal);
        probe->autorelease();
        return probe;
    }
    ~Probe() override { note("free"); }

    void onEnter() override {
        Node::onEnter();
        note("enter");
        if (whenEntering) whenEntering();
    }
    void onExit() override {
        note("exit");
        if (whenExiting) whenExiting();
        Node::onExit();
    }
    void update(float dt) override {
        note("update");
        lastDt = dt;
        if (whenUpdating) whenUpdating();
    }

    std::function<void()> whenEntering, whenExiting, whenUpdating;
    float lastDt = 0;

private:
    Probe(std::string label, Journal& journal) : label_(std::move(label)), journal_(journal) {}
    void note(const char* what) { journal_.push_back(std::string(what) + " " + label_); }
    std::string label_;
    Journal& journal_;
};

/// A component journaling "c-add X", "c-enter X", "c-update X", "c-exit X", "c-remove X".
class ProbeComponent : public pk::Component {
public:
    static ProbeComponent* create(const std::string& name, Journal& journal) {
        auto* component = new ProbeComponent(journal);
        component->setName(name);
        component->autorelease();
        return component;
    }
    void onAdd() override { note("c-add"); }
    void onEnter() override { note("c-enter"); }
    void update(float) override {
        note("c-update");
        if (whenUpdating) whenUpdating();
    }
    void onExit() override { note("c-exit"); }
    void onRemove() override { note("c-remove"); }

    std::function<void()> whenUpdating;

private:
    explicit ProbeComponent(Journal& journal) : journal_(journal) {}
    void note(const char* what) { journal_.push_back(std::string(what) + " " + getName()); }
    Journal& journal_;
};

/// An action that is done after a number of steps; journals "step X" and "stop X".
class ProbeAction : public pk::Action {
public:
    static ProbeAction* create(const std::string& label, int steps, Journal& journal) {
        auto* action = new ProbeAction(label, steps, journal);
        action->autorelease();
        return action;
    }
    pk::Action* clone() const override { return nullptr; }
    pk::Action* reverse() const override { return nullptr; }
    void step(float) override {
        ++taken;
        journal_.push_back("step " + label_);
        if (whenStepping) whenStepping();
    }
    void update(float) override {}
    bool isDone() const override { return taken >= steps_; }
    void stop() override {
        journal_.push_back("stop " + label_);
        Action::stop();
    }

    std::function<void()> whenStepping;
    int taken = 0;

private:
    ProbeAction(std::string label, int steps, Journal& journal)
        : label_(std::move(label)), steps_(steps), journal_(journal) {}
    std::string label_;
    int steps_;
    Journal& journal_;
};

/// Every case starts with a reset director, a 640 × 1136 window and assertions that log
/// instead of stopping (misuse is tried on purpose).
class CoreTest : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60;

    void SetUp() override {
        pk::setAssertionsStop(false);
        director()->reset();
        director()->setFrameSize(pk::Size(640, 1136));
        director()->setDesignResolutionSize(640, 1136, pk::ResolutionPolicy::FixedHeight);
    }
    void TearDown() override {
        director()->reset();
#ifdef NDEBUG
        pk::setAssertionsStop(false);
#else
        pk::setAssertionsStop(true);
#endif
    }

    static pk::Director* director() { return pk::Director::getInstance(); }

    /// A scene made the running one.
    pk::Scene* runScene() {
        pk::Scene* scene = pk::Scene::create();
        director()->runWithScene(scene);
        return scene;
    }

    void runFrames(int count) {
        for (int i = 0; i < count; ++i) director()->runFrame(FRAME);
    }

    Journal journal;
};

} // namespace pktest
