/*
 * Brings the game up in one fixed sequence, then halts or resumes it as the app leaves and returns
 * to the front. launch hands its work to the private helpers and to singletons; the object itself
 * holds just the id of the scene to open. The order of steps matters: the search path is set
 * before the sheets are loaded by bare file name, the reference resolution before the board's cell
 * size is scaled, and the board is ready before the first scene runs.
 */
#include "App/GameApp.h"

#include "Components/ComBoardManager.h"
#include "Core/GameManager.h"
#include "Core/ResolutionManager.h"
#include "Lib/AnimatePacker.h"
#include "Persistence/UserData.h"
#include "Services/AdmobHelper.h"
#include "Services/MyAdmobListener.h"
#include "Services/ServiceSettings.h"

#include <pk/base/Log.h>
#include <pk/base/Random.h>
#include <pk/files/FileUtils.h>
#include <pk/render/SpriteFrame.h>
#include <pk/sched/Director.h>

const GameApp::Resource GameApp::SMALL_RESOURCE = {pk::Size(320, 568), "hd"};
const GameApp::Resource GameApp::MEDIUM_RESOURCE = {pk::Size(640, 1136), "hd"};
const GameApp::Resource GameApp::LARGE_RESOURCE = {pk::Size(1280, 2272), "hd"};

GameApp::GameApp() { pk::Application::setProgramName({"plonkit", "Plonkit!"}); }

void GameApp::initSurfaceAttributes() {
    pk::SurfaceAttributes attributes;
    attributes.red = attributes.green = attributes.blue = attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    attributes.multisamples = 0;
    pk::Application::setSurfaceAttributes(attributes);
}

bool GameApp::launch() {
    setUpScreen();
    chooseResourceDirectory();
    pk::Director::getInstance()->setDisplayStats(false);
    // The division is done in floating point; 1 / 60 with integers would give an interval of 0.
    pk::Director::getInstance()->setAnimationInterval(1.0 / 60);
    // Piece colours, angles and thunder rows come from the C generator: the same run every launch.
    pk::cSrand(0);
    setUpAds();
    GameManager::getInstance()->preloadEffects();
    loadSheets();
    AnimatePacker::getInstance()->loadAnimations("eff_thunder.xml");
    AnimatePacker::getInstance()->loadAnimations("eff_fever.xml");
    ResolutionManager::getInstance()->setStandarResolution(DESIGN_RESOLUTION);
    setUpBoard();
    GameManager::getInstance()->runSceneWithID(firstSceneId_);
    GameManager::getInstance()->showAds();
    return true;
}

// The backend owns the window, so there is no view to create here.
void GameApp::setUpScreen() {
    pk::Director::getInstance()->setDesignResolutionSize(DESIGN_RESOLUTION.width, DESIGN_RESOLUTION.height,
                                                         pk::ResolutionPolicy::FixedHeight);
}

void GameApp::chooseResourceDirectory() {
    pk::Size frame = pk::Director::getInstance()->getFrameSize();
    const Resource* resource = &SMALL_RESOURCE;
    // Both comparisons are strict, so a frame exactly 640 wide is medium and one exactly 320 wide
    // is small, while 750 falls in the large class. The height plays no part in the choice.
    if (frame.width > MEDIUM_RESOURCE.size.width) {
        resource = &LARGE_RESOURCE;
        pk::log("hdr %.1f", static_cast<double>(frame.height));
    } else if (frame.width > SMALL_RESOURCE.size.width) {
        resource = &MEDIUM_RESOURCE;
        pk::log("hd");
    } else {
        pk::log("sd");
    }
    pk::FileUtils::getInstance()->setSearchPaths({resource->directory});
}

void GameApp::setUpAds() {
    // Ad callbacks may arrive until the process ends, so the listener is never freed.
    static auto* listener = new MyAdmobListener();
    // The listener goes in before the two load requests, so it is already there when their results
    // arrive.
    AdmobHelper::getInstance()->setListener(listener);
    AdmobHelper::loadBannerAd(ServiceSettings::BANNER_AD_UNIT_ID);
    AdmobHelper::loadInterstitialAd(ServiceSettings::INTERSTITIAL_AD_UNIT_ID);
}

void GameApp::loadSheets() {
    for (const char* sheet : SPRITE_SHEETS) pk::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
}

void GameApp::setUpBoard() {
    // Scales the cell size in place, so this must run once per process: with a ratio of 1.5 the
    // size goes from 36 to 54, and a second call would make it 81.
    ComBoardManager::SizeCell *= ResolutionManager::getInstance()->getScaleRatio();
    ComBoardManager::resetBoards(ComBoardManager::GAME_ROWS, ComBoardManager::GAME_COLUMNS);
}

void GameApp::enterBackground() {
    pk::Director::getInstance()->stopAnimation();
    GameManager* game = GameManager::getInstance();
    game->setPauseAll(true);
    // The pause applies in whatever scene is running, but a mode is saved just for a game under
    // way; leaving from the menu or after a game over writes nothing.
    if (game->getCurrentSceneID() == SceneIds::GAMEPLAY && game->isStarted() && !game->isGameOver()) {
        UserData::getInstance()->saveMode(game->getGameMode());
    }
}

void GameApp::enterForeground() {
    pk::Director::getInstance()->startAnimation();
    GameManager::getInstance()->setPauseAll(false);
}
