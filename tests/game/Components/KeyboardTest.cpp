/*
 * Presses keys on a live spawner and checks what follows: the piece moves, turns or drops, a block
 * is held, the game pauses, the touch locks, or the game is saved and the scene changes.
 * SpawnerKeys adds a table of empty scenes, switches the developer keys on and counts pause
 * notifications, so a key's effect can be read without the real screens. Other tests cover the
 * states that silence keys: a locked touch, no falling piece, a finished game and, for some
 * digits, developer keys being off.
 */
#include "game/Components/SpawnerFixture.h"

#include "Components/ComBoardManager.h"
#include "Core/GameManager.h"
#include "Core/Notifications.h"
#include "Core/SceneIds.h"

#include <pk/base/Log.h>
#include <pk/events/KeyCode.h>
#include <pk/events/NotificationCenter.h>
#include <pk/scene/Scene.h>

#include <filesystem>
#include <string>

namespace {

using Key = pk::KeyCode;

GameManager* game() { return GameManager::getInstance(); }

pk::Scene* plainScene() { return pk::Scene::create(); }

// Escape leads to the main menu and Backspace to gameplay, so both scenes need an entry.
const SceneEntry TEST_SCENES[] = {{SceneIds::MAIN_MENU, &plainScene, 0}, {SceneIds::GAMEPLAY, &plainScene, 0}};

class SpawnerKeys : public SpawnerFixture {
protected:
    // The base set-up has to run first, because it makes the blockParent_ that the observer is
    // registered for.
    void SetUp() override {
        SpawnerFixture::SetUp();
        game()->setSceneTable(TEST_SCENES);
        game()->setDeveloperKeys(true);
        pk::NotificationCenter::getInstance()->addObserver(blockParent_, notify::PAUSE, [this] { ++pauses_; });
    }
    // The save directory is new for every test, so the file exists only if this test caused a
    // save.
    bool saved() const { return std::filesystem::exists(saveDir_ / "classic.sav"); }
    int pauses_ = 0;
};

TEST_F(SpawnerKeys, EnteringLogsWhatEachKeyDoes) {
    std::vector<std::string> lines;
    pk::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    // A second spawner is used because the fixture's own is set up before the sink is in place.
    // Adding this one to the layer is what makes it log.
    pk::Node* node = pk::Node::create();
    node->addComponent(ComSpawner::create());
    layer_->addChild(node);
    // The sink holds a reference to the local list, so it is taken away before the list goes out
    // of scope.
    pk::setLogSink({});
    EXPECT_EQ(lines, (std::vector<std::string>{"Space : move bottom", "Left Right : move", "Up : rotate",
                                               "Down : move down 1 cell", "BackSpace : Reset game", "Escape : MainMenu",
                                               "0 : hold block", "1 : locktouch", "2 : unlocktouch", "3 : thunder1"}));
}

TEST_F(SpawnerKeys, ArrowsMoveAndTurnTheFallingPiece) {
    start({GROUP_T});
    // The T's foot starts at row 22, just above the board, so three steps bring it to row 19 and
    // all four cells below the top row, 21.
    for (int i = 0; i < 3; ++i) press(Key::DownArrow);
    ASSERT_EQ(indicesOf(falling()), (Indices{{5, 19}, {4, 20}, {5, 20}, {6, 20}}));
    struct Case {
        Key key;
        int columns, rows;
    } moves[] = {{Key::LeftArrow, -1, 0}, {Key::RightArrow, 1, 0}, {Key::DownArrow, 0, -1}};
    for (const Case& move : moves) {
        // Each move is measured from where the last one left the piece. Left and right cancel out,
        // so after the loop the T is one row lower, with its foot at row 18.
        Indices before = indicesOf(falling());
        press(move.key);
        EXPECT_EQ(indicesOf(falling()), shifted(before, move.columns, move.rows)) << int(move.key);
    }
    press(Key::UpArrow);
    // A quarter turn anticlockwise about (5, 19): the foot goes from (5, 18) to (6, 19), the left
    // arm to (5, 18) and the right arm to (5, 20).
    EXPECT_EQ(indicesOf(falling()), (Indices{{6, 19}, {5, 18}, {5, 19}, {5, 20}}));
}

TEST_F(SpawnerKeys, TheGamepadsAAndUpRotateAndHardDropAsUpAndSpaceDo) {
    start({GROUP_T});
    // Four steps put the T where the arrow test turns it, so the gamepad's turn must give the same
    // four cells.
    for (int i = 0; i < 4; ++i) press(Key::DownArrow);
    press(Key::GamepadA);
    EXPECT_EQ(indicesOf(falling()), (Indices{{6, 19}, {5, 18}, {5, 19}, {5, 20}}));
    press(Key::GamepadUp);
    EXPECT_EQ(landedCells(), 4);
}

TEST_F(SpawnerKeys, SpaceHardDropsAndTheNextPieceComesIn) {
    start({GROUP_T});
    // Holding a reference keeps the landed node's address from being used again for the next
    // piece, which would make the comparison below fail by chance.
    pk::RefPtr<pk::Node> first = spawner_->getCurrentNode();
    press(Key::Space);
    EXPECT_EQ(landedCells(), 4);
    for (auto [column, row] : Indices{{5, 0}, {4, 1}, {5, 1}, {6, 1}})
        EXPECT_NE(ComBoardManager::getCell(column, row), nullptr) << column << "," << row;
    EXPECT_NE(spawner_->getCurrentNode(), first.get());
    EXPECT_EQ(counter_->getDropDistance(), 0) << "the landing reset the drop";
}

TEST_F(SpawnerKeys, DigitsHoldLockAndAddAThunderAndPPauses) {
    start();
    press(Key::Key0);
    EXPECT_NE(spawner_->getHoldNode(), nullptr);
    press(Key::Key3);
    EXPECT_EQ(spawner_->getPendingThunders(), (std::vector<ThunderInfo>{{THUNDER1, 0}}));
    press(Key::P);
    EXPECT_EQ(pauses_, 1);
    press(Key::Key2);
    EXPECT_FALSE(game()->isTouchLocked());
    // The lock comes last because it silences every key after it, the unlocking one included.
    press(Key::Key1);
    EXPECT_TRUE(game()->isTouchLocked());
    press(Key::Key2);
    EXPECT_TRUE(game()->isTouchLocked()) << "the key that unlocks is silenced by the lock too";
}

TEST_F(SpawnerKeys, DeveloperKeysDoNothingUnlessAskedFor) {
    game()->setDeveloperKeys(false);
    start();
    // The touch is unlocked explicitly, so that key 1 would have something to change if it still
    // worked.
    game()->lockTouch(false);
    press(Key::Key3);
    press(Key::Key1);
    EXPECT_FALSE(game()->isTouchLocked()) << "one press of 1 would freeze the game";
    EXPECT_TRUE(spawner_->getPendingThunders().empty());
    press(Key::Key0);
    EXPECT_NE(spawner_->getHoldNode(), nullptr) << "the player's own digit still holds";
}

TEST_F(SpawnerKeys, ALockedTouchIgnoresEveryKey) {
    start({GROUP_T});
    // A started game is what Escape and Backspace would save, so finding no file below means that
    // the keys were really ignored.
    game()->setStarted(true);
    press(Key::DownArrow);
    const Key keys[] = {Key::Escape, Key::Backspace, Key::LeftArrow, Key::RightArrow, Key::UpArrow, Key::DownArrow,
                        Key::Space,  Key::Key0,      Key::Key1,      Key::Key2,       Key::Key3,    Key::P};
    const Indices cells = indicesOf(falling());
    game()->lockTouch(true);
    // Everything is checked after each key, so a failure names the key that got through.
    for (Key key : keys) {
        SCOPED_TRACE(int(key));
        press(key);
        EXPECT_TRUE(game()->isTouchLocked());
        EXPECT_EQ(indicesOf(falling()), cells);
        EXPECT_EQ(spawner_->getHoldNode(), nullptr);
        EXPECT_TRUE(spawner_->getPendingThunders().empty());
        EXPECT_EQ(pauses_, 0);
        EXPECT_EQ(game()->getCurrentSceneID(), SceneIds::NONE);
        EXPECT_FALSE(saved());
    }
}

TEST_F(SpawnerKeys, EscapeAndBackspaceSaveAStartedGameAndChangeScene) {
    // Both keys save only a started game. Escape leaves the score at 700, while Backspace begins a
    // new game and brings it to 0.
    struct Case {
        Key key;
        bool started;
        int scene;
        int scoreAfter;
    } cases[] = {
        {Key::Escape, true, SceneIds::MAIN_MENU, 700},
        {Key::Escape, false, SceneIds::MAIN_MENU, 700},
        {Key::Backspace, true, SceneIds::GAMEPLAY, 0},
        {Key::Backspace, false, SceneIds::GAMEPLAY, 0},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key == Key::Escape ? "escape" : "backspace") + (c.started ? " started" : ""));
        // A file left by the case before would make saved() true for a game that was never
        // started. The flags and the score are set again for the same reason.
        std::filesystem::remove(saveDir_ / "classic.sav");
        game()->setGameOver(false);
        game()->lockTouch(false);
        game()->setStarted(c.started);
        game()->setScore(700);
        press(c.key);
        EXPECT_EQ(saved(), c.started);
        EXPECT_EQ(game()->getCurrentSceneID(), c.scene);
        EXPECT_EQ(game()->getScore(), c.scoreAfter);
    }
}

TEST_F(SpawnerKeys, NoKeyActsWithoutAFallingPieceOrOnceTheGameIsOver) {
    // No piece has been started yet, so these keys have nothing to act for.
    press(Key::Key1);
    press(Key::Key3);
    EXPECT_FALSE(game()->isTouchLocked());
    EXPECT_TRUE(spawner_->getPendingThunders().empty());

    start();
    // A piece is falling now, so only the finished game can be what silences the keys.
    game()->setGameOver(true);
    press(Key::Key1);
    press(Key::Key0);
    EXPECT_FALSE(game()->isTouchLocked());
    EXPECT_EQ(spawner_->getHoldNode(), nullptr);
}

} // namespace
