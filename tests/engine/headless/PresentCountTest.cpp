// A window draws and presents a frame only when its picture changed. The headless driver counts
// those presents the same way, so a still scene must count none and every kind of change one.

#include "engine/CoreFixture.h"
#include "support/LogCapture.h"

#include <pk/actions/Actions.h>
#include <pk/app/Application.h>
#include <pk/actions/Composite.h>
#include <pk/files/FileUtils.h>
#include <pk/headless/HeadlessDriver.h>
#include <pk/render/ParticleConfig.h>
#include <pk/render/SpriteFrame.h>
#include <pk/scene/Label.h>
#include <pk/scene/ParticleSystem.h>
#include <pk/scene/Sprite.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

using pk::HeadlessDriver;

// Only an application hears the background and the foreground.
class StillApp : public pk::Application {
public:
    bool launch() override { return true; }
    void enterBackground() override {}
    void enterForeground() override {}
};

// A scene of a blank sprite, a sheet sprite and a label, presented once and then left still.
class PresentCount : public pktest::CoreTest {
protected:
    void SetUp() override {
        // Emplacing destroys the driver of an earlier run and builds a new one, so a second SetUp
        // within one test begins with a new driver and a count of its own.
        driver.emplace();
        pktest::CoreTest::SetUp();
        pk::FileUtils::getInstance()->setResourceRoot(PK_FIXTURES_DIR "/engine");
        pk::FileUtils::getInstance()->setSearchPaths({"sheets", "fonts"});
        {
            pktest::LogCapture quiet; // the sheet's deliberately broken frames say so
            pk::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("fmt3.plist");
        }
        pk::Scene* scene = pk::Scene::create();
        block = blankSprite();
        block->setPosition(100, 100);
        cell = pk::Sprite::createWithSpriteFrameName("plain.png");
        cell->setPosition(200, 200);
        score = pk::Label::createWithBMFont("tiny.fnt", "AB");
        score->setPosition(300, 300);
        for (pk::Node* node :
             {static_cast<pk::Node*>(block), static_cast<pk::Node*>(cell), static_cast<pk::Node*>(score)})
            scene->addChild(node);
        director()->runWithScene(scene);
        // Counting starts before the first frame, so the ten frames below take in the scene's
        // first present. Later windows then begin with a picture already on screen.
        driver->countPresents();
        driver->runFrames(10);
        ASSERT_EQ(driver->presentCount(), 1u) << "the first picture is presented once";
    }
    void TearDown() override {
        // The frame cache, search paths and resource root belong to shared singletons, so what
        // SetUp put there is taken out again and cannot reach another test.
        pk::SpriteFrameCache::getInstance()->removeAll();
        pk::FileUtils::getInstance()->setSearchPaths({});
        pk::FileUtils::getInstance()->setResourceRoot("");
        pktest::CoreTest::TearDown();
    }
    static pk::Sprite* blankSprite() {
        pk::Sprite* sprite = pk::Sprite::create();
        sprite->setTextureRect(pk::Rect(0, 0, 10, 10));
        return sprite;
    }
    /// Presents counted over the next `frames` frames.
    unsigned long presentsOver(unsigned long frames) {
        // The driver's count only grows, so the difference of two readings gives this window's
        // presents and leaves out the first picture.
        const unsigned long before = driver->presentCount();
        driver->runFrames(frames);
        return driver->presentCount() - before;
    }

public:
    // These are public because the cases' lambdas reach them through a plain PresentCount&, which
    // protected access would refuse. The app is declared before the driver, so it is built first
    // and outlives it.
    StillApp app;
    std::optional<HeadlessDriver> driver;
    pk::Sprite* block = nullptr;
    pk::Sprite* cell = nullptr;
    pk::Label* score = nullptr;
};

TEST_F(PresentCount, AStillScenePresentsNothing) { EXPECT_EQ(presentsOver(600), 0u); }

TEST_F(PresentCount, EachChangeToThePicturePresentsOneFrame) {
    struct Case {
        const char* change;
        // Taking the fixture by reference lets a change read block, cell and score when it runs,
        // after SetUp has pointed them at new nodes.
        std::function<void(PresentCount&)> make;
    };
    const Case cases[] = {
        {"a node added", [](PresentCount& t) { t.block->addChild(blankSprite()); }},
        {"a node removed", [](PresentCount& t) { t.cell->removeFromParent(); }},
        {"moved", [](PresentCount& t) { t.block->setPosition(101, 100); }},
        {"scaled", [](PresentCount& t) { t.block->setScale(2); }},
        {"turned", [](PresentCount& t) { t.block->setRotation(15); }},
        {"faded", [](PresentCount& t) { t.block->setOpacity(128); }},
        {"hidden", [](PresentCount& t) { t.block->setVisible(false); }},
        {"tinted",
         [](PresentCount& t) {
             t.block->setColor({255, 0, 0});
         }},
        {"brought to the front", [](PresentCount& t) { t.block->setLocalZOrder(5); }},
        {"another sprite frame",
         [](PresentCount& t) {
             t.cell->setSpriteFrame(pk::SpriteFrameCache::getInstance()->getSpriteFrameByName("cell_alias.png"));
         }},
        {"another text", [](PresentCount& t) { t.score->setString("ABC"); }},
    };
    for (const Case& c : cases) {
        // Each case gets a new still scene with its first picture already presented, so no change
        // builds on the one before it.
        SetUp();
        c.make(*this);
        // Sixty frames catch both failures: a change that is missed counts 0, and one that keeps
        // the scene redrawing counts more than 1.
        EXPECT_EQ(presentsOver(60), 1u) << c.change;
        TearDown();
    }
}

TEST_F(PresentCount, AHiddenNodeShownAgainPresents) {
    block->setVisible(false);
    // A frame must run between hiding and showing. Without it the two would cancel out and there
    // would be nothing to present.
    ASSERT_EQ(presentsOver(1), 1u);
    block->setVisible(true);
    EXPECT_EQ(presentsOver(60), 1u);
}

TEST_F(PresentCount, ChangesThatLeaveThePictureAsItWasPresentNothing) {
    // Each call either sets the value already there, is undone before a frame runs, or, like the
    // tag, is not drawn at all.
    block->setPosition(100, 100);
    score->setString("AB");
    block->setVisible(false);
    block->setVisible(true);
    block->setTag(7);
    EXPECT_EQ(presentsOver(60), 0u);
}

TEST_F(PresentCount, ARunningActionPresentsEveryFrameUntilItEnds) {
    // Half a second is 30 frames at 60 a second, and the 60 units make a step of 2 per frame, so
    // no two of those pictures are alike.
    block->runAction(pk::MoveBy::create(0.5f, pk::Vec2(60, 0)));
    EXPECT_EQ(presentsOver(30), 30u);
    EXPECT_EQ(presentsOver(60), 0u) << "an action that has ended changes nothing";
    block->runAction(pk::Delay::create(1));
    EXPECT_EQ(presentsOver(60), 0u) << "an action that touches nothing drawn";
}

TEST_F(PresentCount, AParticleSystemPresentsWhileItHasLiveParticles) {
    auto config = std::make_shared<pk::ParticleConfig>();
    // Five particles over a half-second lifespan make 10 births a second, and emission lasts 0.25
    // s.
    config->maxParticles = 5;
    config->lifespan = 0.5f;
    config->duration = 0.25f;
    config->startSize = config->finishSize = 4;
    config->speed = 60;
    config->startColor = config->finishColor = {1, 1, 1, 1};
    pk::ParticleSystem* sparks = pk::ParticleSystem::create(config);
    sparks->setAutoRemoveOnFinish(true);
    block->getParent()->addChild(sparks);
    const unsigned long whileLive = presentsOver(60);
    // One particle alone lives 30 frames. One born at the very end of emission dies at 0.25 + 0.5
    // = 0.75 s, or frame 45, and one more present clears it away.
    EXPECT_GE(whileLive, 30u);
    EXPECT_LE(whileLive, 46u);
    EXPECT_EQ(presentsOver(120), 0u) << "the last particle gone, the picture stays";
}

TEST_F(PresentCount, AFadeToAnotherScenePresentsEveryFrameOfIt) {
    director()->replaceSceneWithFade(pk::Scene::create(), 0.5f);
    const unsigned long fading = presentsOver(60);
    // The fade lasts 30 frames, and the bound leaves two for steps where the overlay may look the
    // same. It ends well inside the 60-frame window, so the next window must be still.
    EXPECT_GE(fading, 28u) << "the overlay darkens and lightens frame by frame";
    EXPECT_EQ(presentsOver(60), 0u);
}

TEST_F(PresentCount, NothingPresentsInTheBackgroundAndComingBackPresentsOnce) {
    driver->enterBackground(driver->now());
    // The return is stamped one second ahead, which is 60 frames, so the 59 frames below all fall
    // in the background.
    driver->enterForeground(driver->now() + 1);
    // The block hides 0.2 s in, while nothing is shown. That change must not be presented then,
    // nor add a second present after the return.
    block->runAction(pk::Sequence::create({pk::Delay::create(0.2f), pk::Hide::create()}));
    EXPECT_EQ(presentsOver(59), 0u);
    EXPECT_EQ(presentsOver(2), 1u) << "the screen lost its picture in the background";
    EXPECT_EQ(presentsOver(60), 0u);
}

} // namespace
