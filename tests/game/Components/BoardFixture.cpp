/*
 * Rebuilds the static board, the singletons and a small running scene before each test and takes
 * them down afterwards. The helpers put landed cells on the board and into the scene together, so
 * that code reading either one sees the same cells. Time moves only through frames(), in fixed
 * steps.
 */
#include "game/Components/BoardFixture.h"

#include "Components/ComBoardManager.h"
#include "Core/GameManager.h"
#include "Core/ResolutionManager.h"
#include "Persistence/UserData.h"

#include <pk/actions/Animation.h>
#include <pk/audio/AudioEngine.h>
#include <pk/backend/AutoreleasePool.h>
#include <pk/base/Log.h>
#include <pk/base/Random.h>
#include <pk/base/Ref.h>
#include <pk/files/FileUtils.h>
#include <pk/render/SpriteFrame.h>
#include <pk/render/Texture.h>
#include <pk/sched/Director.h>
#include <pk/scene/Scene.h>
#include <pk/scene/Sprite.h>

#include <cstdlib>
#include <filesystem>

namespace {

const char* const FRAMES[] = {"block_blue.png",  "block_board.png",  "block_green.png",
                              "block_pink.png",  "block_purple.png", "block_red.png",
                              "block_white.png", "block_yellow.png", "block_thunder.png"};

void addStandInFrames() {
    // One 40 × 40 texture serves every name: cells can then be made by frame name without loading
    // the real sheets.
    pk::Texture* texture = pk::Texture::createFromFile("stand-in/blocks.png", pk::Size(40, 40));
    for (const char* name : FRAMES)
        pk::SpriteFrameCache::getInstance()->addSpriteFrame(pk::SpriteFrame::create(texture), name);
}

} // namespace

void BoardFixture::SetUp() {
    pk::setAssertionsStop(false);
    auto* director = pk::Director::getInstance();
    director->reset();
    director->setFrameSize(pk::Size(640, 1136));
    director->setDesignResolutionSize(640, 1136, pk::ResolutionPolicy::FixedHeight);
    // A scale ratio left by an earlier test (a launch on another window) would move the previews.
    ResolutionManager::getInstance()->setStandarResolution(pk::Size(640, 1136));
    addStandInFrames();
    // A fixed seed gives each test the same sequence of random numbers.
    pk::cSrand(0);

    ComBoardManager::resetBoards(22, 10);
    ComBoardManager::SizeCell = 36;
    ComBoardManager::ControlPos = pk::Vec2(320, 568);
    ComBoardManager::EffectNode = nullptr;

    // Comes before the two init calls, so that the manager and the user data start on the empty
    // folder.
    saveDir_ = useFreshWritableDir("plonkit-board");
    ASSERT_FALSE(saveDir_.empty());
    GameManager::getInstance()->init();
    UserData::getInstance()->init();
    GameManager::getInstance()->resetGame();
    GameManager::getInstance()->lockTouch(false);
    // Done after the setup calls, so that a test sees only the sounds it causes itself.
    pk::AudioEngine::clearRecordedCalls();

    scene_ = pk::Scene::create();
    layer_ = pk::Node::create();
    blockParent_ = pk::Node::create();
    layer_->addChild(blockParent_, 14, 14);
    scene_->addChild(layer_);
    director->runWithScene(scene_);
}

// The scene goes first, then the board and the static effect node, which must not keep pointing at
// a node from this test. Draining the pool follows, once these holders have let go, and the folder
// is removed last.
void BoardFixture::TearDown() {
    pk::Director::getInstance()->reset();
    ComBoardManager::resetBoards(22, 10);
    ComBoardManager::EffectNode = nullptr;
    pk::AnimationCache::getInstance()->removeAnimation("thunder");
    pk::AutoreleasePool::instance().drain();
    removeWritableDir(saveDir_);
}

void BoardFixture::frames(int n) {
    for (int i = 0; i < n; ++i) pk::Director::getInstance()->runFrame(1.0 / 60);
}

pk::Sprite* BoardFixture::putCell(int column, int row) {
    pk::Sprite* cell = pk::Sprite::createWithSpriteFrameName("block_white.png");
    cell->setScale(ComBoardManager::CellScale);
    blockParent_->addChild(cell, -1, 13);
    // The cell is already in the scene here; the check reports a place the board does not accept.
    EXPECT_TRUE(ComBoardManager::addNewCell(cell, pk::Vec2(float(column), float(row))));
    return cell;
}

void BoardFixture::fillRow(int row, int gap) {
    for (int column = 0; column < ComBoardManager::Columns; ++column)
        if (column != gap) putCell(column, row);
}

int BoardFixture::cellCount() {
    int count = 0;
    for (int column = 0; column < ComBoardManager::Columns; ++column)
        for (int row = 0; row < ComBoardManager::Rows; ++row) count += ComBoardManager::getCell(column, row) != nullptr;
    return count;
}
