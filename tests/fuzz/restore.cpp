// A saved game restored into the running game: what the board and the counters show right after
// the restore is what the file holds, play goes on from it, and what going to the background
// then saves loads again.

#include "FuzzSupport.h"
#include "SaveFuzzing.h"

#include "App/GameApp.h"
#include "Core/GameManager.h"
#include "Core/ModeTable.h"
#include "Core/SceneIds.h"
#include "Persistence/UserData.h"

#include <pk/files/FileUtils.h>
#include <pk/headless/HeadlessDriver.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

GameApp app;
std::unique_ptr<pk::HeadlessDriver> driver;

bool sameAsFile(const ModeSave& shown, const ModeSave& file) {
    return shown.cells == file.cells && shown.score == file.score && shown.level == file.level &&
           shown.goal == file.goal && shown.combo == file.combo && shown.clock == file.clock &&
           shown.holdType == file.holdType && shown.holdColor == file.holdColor && shown.holdAngle == file.holdAngle;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::scratchDir();
    pk::FileUtils::getInstance()->setResourceRoot(PK_SOURCE_DIR "/Resources");
    driver = std::make_unique<pk::HeadlessDriver>(pk::Size(450, 800));
    if (!driver->launch(app)) fuzz::fail("the game does not launch");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A byte past the record picks the mode; the game reads only the record.
    const eGameMode chosen = MODES[size > ModeSave::FILE_SIZE ? data[ModeSave::FILE_SIZE] % MODE_COUNT : 0].id;
    GameManager* game = GameManager::getInstance();
    const std::string file = UserData::getSaveUrl(chosen);
    fuzz::onlyFile(file, data, size);
    UserData::getInstance()->loadMode(chosen);
    const ModeSave saved = UserData::getInstance()->getSaveFile(chosen);
    if (!saved.canContinue) return 0;

    game->setGameMode(chosen);
    game->runSceneWithID(SceneIds::GAMEPLAY);
    driver->runFrames(2);
    FUZZ_CHECK(sameAsFile(game->getCurrGameState(), saved), "the restored game shows other values than its file");
    driver->runFrames(300);
    driver->enterBackground(driver->now());
    driver->runFrames(1);
    driver->enterForeground(driver->now());
    driver->runFrames(1);
    UserData::getInstance()->loadMode(chosen);
    const ModeSave again = UserData::getInstance()->getSaveFile(chosen);
    FUZZ_CHECK(!game->isStarted() || game->isGameOver() || again.canContinue, "what the game saved does not load");
    return 0;
}
