/*
 * Puts the process-wide state behind a play screen into a known shape and runs that screen frame
 * by frame on the director's clock. SetUp prepares resources, a fresh save directory and a
 * recorder of notifications. After that, build calls prepareGame for the window, board and game,
 * and place for the running scene; only then are layer_ and effects_ usable. The frame helpers
 * move time on, and the lookup helpers read the node tree. TearDown restores the shared statics,
 * since they outlive each test.
 */
#include "game/Gameplay/GameplayFixture.h"

#include "Components/ComBoardManager.h"
#include "Core/Notifications.h"
#include "Core/ResolutionManager.h"
#include "Gameplay/LayerHud.h"
#include "Persistence/UserData.h"

#include <pk/audio/AudioEngine.h>
#include <pk/backend/AutoreleasePool.h>
#include <pk/base/Log.h>
#include <pk/base/Random.h>
#include <pk/events/NotificationCenter.h>
#include <pk/files/FileUtils.h>
#include <pk/render/SpriteFrame.h>
#include <pk/sched/Director.h>
#include <pk/scene/Label.h>
#include <pk/scene/Scene.h>
#include <pk/scene/Sprite.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// posted counts only these names; for any other it returns 0, however often it was posted.
constexpr const char* WATCHED[] = {notify::OVER, notify::HOLD_RIGHT, notify::LOAD_SETTING, notify::PREOVER,
                                   notify::PAUSE};
constexpr double FRAME_TIME = 1.0 / 60;

} // namespace

void GameplayFixture::SetUp() {
    pk::setAssertionsStop(false);
    pk::setLogSink([this](const std::string& line) { log_.push_back(line); });
    pk::Director::getInstance()->reset();
    auto* files = pk::FileUtils::getInstance();
    files->setResourceRoot(PK_SOURCE_DIR "/Resources");
    files->setSearchPaths({"hd"});
    // Other suites put stand-in pictures under the same names.
    loadGameSheets();

    // The writable directory changes before the two singletons initialise, so what they load or
    // save belongs to this test alone.
    saveDir_ = useFreshWritableDir("plonkit-gameplay");
    ASSERT_FALSE(saveDir_.empty());
    GameManager::getInstance()->init();
    UserData::getInstance()->init();
    pk::AudioEngine::clearRecordedCalls();

    listener_ = pk::Node::create();
    for (const char* name : WATCHED)
        pk::NotificationCenter::getInstance()->addObserver(listener_.get(), name,
                                                           [this, name] { posts_.push_back(name); });
}

void GameplayFixture::TearDown() {
    // The log sink and the observers capture this fixture, so both are taken away first; a call
    // from the clean-up below would otherwise reach a fixture that is being torn down.
    pk::setLogSink({});
    pk::NotificationCenter::getInstance()->removeAllObservers(listener_.get());
    listener_.reset();
    pk::Director::getInstance()->reset();
    // These statics are shared by the whole process. A test on a narrow window leaves a scaled
    // cell size behind, which would shift positions in later tests.
    ComBoardManager::SizeCell = 36;
    ComBoardManager::resetBoards(22, 10);
    ComBoardManager::EffectNode = nullptr;
    pk::AutoreleasePool::instance().drain();
    removeWritableDir(saveDir_);
}

void GameplayFixture::useWindowWidth(float width) { windowWidth_ = width; }

void GameplayFixture::prepareGame(eGameMode mode) {
    auto* director = pk::Director::getInstance();
    director->setFrameSize(pk::Size(windowWidth_, 1136));
    director->setDesignResolutionSize(640, 1136, pk::ResolutionPolicy::FixedHeight);
    ResolutionManager::getInstance()->setStandarResolution(pk::Size(640, 1136));
    // The ratio depends on the window and the standard resolution, so both are set first. A ratio
    // of 0.8203125, for example, gives cells of about 29.53 instead of 36.
    ComBoardManager::SizeCell = 36 * ResolutionManager::getInstance()->getScaleRatio();
    const pk::Size win = director->getWinSize();
    ComBoardManager::ControlPos = pk::Vec2(win.width / 2, win.height / 2);
    ComBoardManager::resetBoards(22, 10);
    // The same seed before each new game makes this generator's draws repeat from build to build.
    pk::cSrand(0);

    GameManager::getInstance()->setGameMode(mode);
    GameManager::getInstance()->resetGame();
    // The display is a process-wide singleton: rebuild it on this test's fonts and mode.
    LayerHud::getInstance()->init();
}

void GameplayFixture::place(LayerMainGameplay* layer) {
    // A failed ASSERT leaves only this method: build still returns the null layer, and layer_
    // keeps its former value.
    ASSERT_NE(layer, nullptr);
    layer_ = layer;
    scene_ = pk::Scene::create();
    effects_ = pk::Layer::create();
    // The display goes in at z 2, between the play layer at 1 and the effects at 3, so stamps and
    // texts are drawn over both.
    scene_->addChild(effects_, 3);
    scene_->addChild(layer, 1);
    layer->setLayerEffect(effects_);
    LayerHud::getInstance()->addToLayer(scene_, 2, pk::Vec2(0, 0));
    pk::Director::getInstance()->runWithScene(scene_);
}

void GameplayFixture::frames(int n) {
    for (int i = 0; i < n; ++i) pk::Director::getInstance()->runFrame(FRAME_TIME);
}

// Stops at the first whole frame at or after the given time, and runs nothing if that time has
// passed. The slack of 1e-9 absorbs the rounding of many added sixtieths; without it a time such
// as 1.2 s could cost a 73rd frame.
void GameplayFixture::runUntil(double seconds) {
    while (now() + 1e-9 < seconds) frames(1);
}

double GameplayFixture::now() { return pk::Director::getInstance()->getTotalTime(); }

void GameplayFixture::runIntoPlay() {
    // This is a time on the clock, not a duration: 255 frames from a fresh clock, fewer if some
    // have already run.
    runUntil(4.25);
    ASSERT_TRUE(GameManager::getInstance()->isStarted());
}

int GameplayFixture::posted(const std::string& name) const {
    return int(std::count(posts_.begin(), posts_.end(), name));
}

// Looks at direct children only and compares frame pointers with the cached frame, so the sheets
// must be loaded. A null parent or an unknown frame name gives an empty list.
std::vector<pk::Sprite*> GameplayFixture::spritesOf(const pk::Node* parent, const std::string& frame) {
    std::vector<pk::Sprite*> found;
    const pk::SpriteFrame* wanted = pk::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    if (!parent || !wanted) return found;
    for (pk::Node* child : parent->getChildren()) {
        auto* sprite = dynamic_cast<pk::Sprite*>(child);
        if (sprite && sprite->getSpriteFrame() == wanted) found.push_back(sprite);
    }
    return found;
}

// Unlike spritesOf this needs a parent that is not null.
std::vector<pk::Label*> GameplayFixture::labelsOf(const pk::Node* parent) {
    std::vector<pk::Label*> labels;
    for (pk::Node* child : parent->getChildren())
        if (auto* label = dynamic_cast<pk::Label*>(child)) labels.push_back(label);
    return labels;
}

std::string GameplayFixture::hudText(const std::string& name) {
    auto* label = dynamic_cast<pk::Label*>(LayerHud::getInstance()->getChildByName(name));
    // The marker keeps a missing label apart from one whose text is empty.
    return label ? label->getString() : "<no label>";
}

void GameplayFixture::expectNear(const pk::Vec2& actual, const pk::Vec2& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}
