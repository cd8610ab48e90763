/*
 * Puts the engine's shared singletons into a known state before each test and puts back the
 * resource root and search paths afterwards. SetUp has to set the root and search path before it
 * loads the sheets, and the writable directory before useScreen initialises the user data. A test
 * may call useScreen again to move to another screen. The resolution set there gives the scale
 * ratio, which sizes the cells before the boards and the display are rebuilt. The label helpers
 * then read that display by child name.
 */
#include "game/Gameplay/ScreenFixture.h"

#include "App/GameApp.h"
#include "Components/ComBoardManager.h"
#include "Core/GameManager.h"
#include "Core/ResolutionManager.h"
#include "Gameplay/LayerHud.h"
#include "Persistence/UserData.h"

#include <pk/audio/AudioEngine.h>
#include <pk/backend/AutoreleasePool.h>
#include <pk/base/Log.h>
#include <pk/base/Random.h>
#include <pk/base/Ref.h>
#include <pk/files/FileUtils.h>
#include <pk/render/SpriteFrame.h>
#include <pk/scene/Label.h>
#include <pk/scene/Scene.h>
#include <pk/sched/Director.h>

#include <cstdlib>

void ScreenFixture::SetUp() {
    pk::setAssertionsStop(false);
    // The sink captures this, so TearDown has to replace it before the fixture is destroyed.
    pk::setLogSink([this](const std::string& line) { log_.push_back(line); });
    auto* files = pk::FileUtils::getInstance();
    oldRoot_ = files->getResourceRoot();
    oldSearchPaths_ = files->getSearchPaths();
    files->setResourceRoot(PK_SOURCE_DIR "/Resources");
    files->setSearchPaths({"hd"});
    loadGameSheets();

    saveDir_ = useFreshWritableDir("plonkit-hud");
    // A fatal failure here leaves SetUp before useScreen runs; gtest then skips the test body but
    // still calls TearDown.
    ASSERT_FALSE(saveDir_.empty());
    pk::cSrand(0);
    useScreen(kDesignScreen);
}

void ScreenFixture::TearDown() {
    driver_.reset();
    pk::Director::getInstance()->reset();
    pk::AutoreleasePool::instance().drain();
    // Later tests get the design screen and a board of design cells back.
    pk::Director::getInstance()->setFrameSize(kDesignScreen);
    ResolutionManager::getInstance()->setStandarResolution(GameApp::DESIGN_RESOLUTION);
    ComBoardManager::SizeCell = 36;
    ComBoardManager::resetBoards(22, 10);
    ComBoardManager::EffectNode = nullptr;
    pk::SpriteFrameCache::getInstance()->removeAll();
    removeWritableDir(saveDir_);
    auto* files = pk::FileUtils::getInstance();
    files->setResourceRoot(oldRoot_);
    files->setSearchPaths(oldSearchPaths_);
    pk::setLogSink({});
}

void ScreenFixture::useScreen(const pk::Size& framePixels) {
    // The old driver is destroyed first; assigning the new one directly would construct it while
    // the old one was still alive.
    driver_.reset();
    driver_ = std::make_unique<pk::HeadlessDriver>(framePixels);
    auto* director = pk::Director::getInstance();
    director->setDesignResolutionSize(GameApp::DESIGN_RESOLUTION.width, GameApp::DESIGN_RESOLUTION.height,
                                      pk::ResolutionPolicy::FixedHeight);
    ResolutionManager::getInstance()->setStandarResolution(GameApp::DESIGN_RESOLUTION);
    // ratio() reads the resolution manager, so this has to follow setStandarResolution. On
    // kTallScreen the product is 36 × 0.8203125 = 29.53125.
    ComBoardManager::SizeCell = 36 * ratio();
    ComBoardManager::resetBoards(22, 10);
    GameManager::getInstance()->init();
    UserData::getInstance()->init();
    LayerHud::getInstance()->init();
    // Leaves only the calls made after the set-up for a test to count.
    pk::AudioEngine::clearRecordedCalls();
}

pk::Scene* ScreenFixture::runSceneWithHud() {
    pk::Scene* scene = pk::Scene::create();
    LayerHud::getInstance()->addToLayer(scene, 2, pk::Vec2(0, 0));
    pk::Director::getInstance()->runWithScene(scene);
    return scene;
}

pk::Size ScreenFixture::win() { return pk::Director::getInstance()->getWinSize(); }

float ScreenFixture::ratio() { return ResolutionManager::getInstance()->getScaleRatio(); }

pk::Label* ScreenFixture::label(const std::string& name) {
    // Null both when no child has the name and when the child is not a label.
    return dynamic_cast<pk::Label*>(LayerHud::getInstance()->getChildByName(name));
}

std::string ScreenFixture::text(const std::string& name) {
    const pk::Label* found = label(name);
    // The marker makes a failed comparison name the missing label instead of dereferencing null.
    return found ? found->getString() : "<no label " + name + ">";
}
