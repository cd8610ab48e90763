// The keyboard and gamepad highlight on the main menu and the popups: the order it walks, the
// tint it shows, pressing as a tap does, a popup keeping it to itself, and play left alone.

#include "game/Menus/MenuFixture.h"

#include "App/StateDumpMenus.h"
#include "Components/ComBoardManager.h"
#include "Core/GameManager.h"
#include "Gameplay/SceneGameplay.h"
#include "Menus/MenuFocus.h"
#include "Menus/PopupConfirm.h"
#include "Menus/PopupPause.h"
#include "Menus/PressableItems.h"
#include "Menus/SceneMainMenu.h"
#include "Persistence/UserData.h"

#include <pk/audio/AudioEngine.h>
#include <pk/events/KeyCode.h>
#include <pk/scene/Button.h>
#include <pk/sched/Director.h>

#include <string>
#include <vector>

namespace {

using Key = pk::KeyCode;

// Sends key presses through the fixture's driver and reads the result back from the MenuFocus node
// among the running scene's children. The helpers look that node up afresh on each call, so the
// tests can follow the highlight from one scene to another. Menu tests start from openMenu, which
// resets the director and then clears the recorded service calls and sounds, so a later count
// starts with the menu already open. The last test runs a gameplay scene instead and compares the
// board's occupied cells before and after a key.
GameManager& game() { return *GameManager::getInstance(); }
pk::Scene* running() { return pk::Director::getInstance()->getRunningScene(); }

// Climbs the parent chain, counting the node itself as inside. A null node gives false, so a
// highlight that has vanished fails the expectation instead of crashing here.
bool within(const pk::Node* node, const pk::Node* ancestor) {
    for (; node; node = node->getParent())
        if (node == ancestor) return true;
    return false;
}

// Adds 1 for each cell holding something, so comparing two counts shows whether a piece landed in
// between.
int occupiedCells() {
    int cells = 0;
    for (int row = 0; row < ComBoardManager::GAME_ROWS; ++row)
        for (int column = 0; column < ComBoardManager::GAME_COLUMNS; ++column)
            cells += ComBoardManager::getCell(column, row) != nullptr;
    return cells;
}

class MenuFocusTest : public MenuFixture {
protected:
    // A failed assertion here returns from this helper alone; the calling test carries on.
    void openMenu() {
        pk::Director::getInstance()->reset();
        switchTo(SceneIds::MAIN_MENU);
        ASSERT_NE(dynamic_cast<SceneMainMenu*>(running()), nullptr);
        // Cleared after the switch, so whatever the scene records while opening stays out of the
        // tests' counts.
        ServiceCalls::clear();
        pk::AudioEngine::clearRecordedCalls();
    }
    /// A classic game in progress, so that choosing classic asks first.
    static void saveClassicInProgress() {
        ModeSave save;
        save.score = 5;
        save.canContinue = true;
        UserData::getInstance()->setSaveFile(save, MODE_CLASSIC);
    }
    // Press and release carry the same driver time. The one frame lets the scene act before the
    // caller looks at it.
    void press(Key key) {
        driver_->keyPressed(driver_->now(), key);
        driver_->keyReleased(driver_->now(), key);
        frames(1);
    }
    // Looks at direct children of the running scene, not deeper, and gives null when none is a
    // MenuFocus.
    static MenuFocus* focus() {
        for (pk::Node* child : running()->getChildren())
            if (auto* found = dynamic_cast<MenuFocus*>(child)) return found;
        return nullptr;
    }
    // An empty name means either no MenuFocus in the scene or nothing highlighted.
    static std::string focusedName() {
        const pk::Node* item = focus() ? focus()->getFocused() : nullptr;
        return item ? item->getName() : "";
    }
    /// Presses `key` until the named item has the highlight; false when it never comes.
    bool focusOn(const std::string& name, Key key = Key::DownArrow) {
        // The key goes down before the name is compared, so an item already highlighted is left
        // and must be reached again. Twenty presses cover two full rounds of the menu's nine
        // items.
        for (int i = 0; i < 20; ++i) {
            press(key);
            if (focusedName() == name) return true;
        }
        return false;
    }
    static bool dumpHas(const std::string& text) {
        size_t servicesSeen = 0;
        return StateDump::menuFields(servicesSeen).find(text) != std::string::npos;
    }
    static int analyticsOf(const std::string& action) {
        // The action is the second argument of the tracking call; at() throws if a call has fewer
        // than two, which fails the test.
        int count = 0;
        for (const ServiceCall& call : calls("googleTracking")) count += call.args.at(1) == action;
        return count;
    }
};

TEST_F(MenuFocusTest, ArrowsWalkTheMenuInReadingOrderWrapAndTintOnlyTheFocusedItem) {
    const std::vector<std::string> readingOrder = {"classic", "endless", "challenge", "timely", "rank",
                                                   "share",   "rate",    "music",     "effect"};
    struct Case {
        Key forwards, backwards;
    };
    // The third pair steps back with the gamepad over an order walked with the keyboard, so both
    // devices must move the same highlight.
    for (const Case& c : {Case{Key::DownArrow, Key::UpArrow}, Case{Key::RightArrow, Key::LeftArrow},
                          Case{Key::DownArrow, Key::GamepadUp}}) {
        SCOPED_TRACE(int(c.backwards));
        openMenu();
        ASSERT_NE(focus(), nullptr);
        EXPECT_EQ(focus()->getFocused(), nullptr) << "no highlight until an arrow is pressed";
        std::vector<std::string> walked;
        // The first press must land on the first item, not move past it: with nothing highlighted,
        // one press gives "classic" and the ninth gives "effect".
        for (size_t i = 0; i < readingOrder.size(); ++i) {
            press(c.forwards);
            walked.push_back(focusedName());
            EXPECT_TRUE(focus()->getFocused()->getColor() == MenuFocus::FOCUS_TINT);
        }
        EXPECT_EQ(walked, readingOrder);
        // Counts over every pressable item in the scene. If colours were not restored, the nine
        // presses above would leave nine tinted items instead of one.
        int tinted = 0;
        for (pk::Node* item : PressableItems::under(running())) tinted += item->getColor() == MenuFocus::FOCUS_TINT;
        EXPECT_EQ(tinted, 1) << "an item left behind gets its colour back";
        // The highlight stands on "effect" here, so one step on gives "classic" and one step back
        // returns to "effect".
        press(c.forwards);
        EXPECT_EQ(focusedName(), readingOrder.front()) << "wraps forwards";
        press(c.backwards);
        EXPECT_EQ(focusedName(), readingOrder.back()) << "wraps backwards";
    }
    // With nothing highlighted, even the backward arrows start at the front rather than the end,
    // and the pressing keys use up their first press on showing the highlight.
    for (Key first : {Key::UpArrow, Key::LeftArrow, Key::Enter, Key::Space, Key::GamepadA}) {
        openMenu();
        press(first);
        EXPECT_EQ(focusedName(), readingOrder.front()) << "the first key highlights the first mode: " << int(first);
        EXPECT_NE(dynamic_cast<SceneMainMenu*>(running()), nullptr) << "and presses nothing";
        EXPECT_EQ(analyticsOf("smainmenu_button_classic"), 0);
    }
}

TEST_F(MenuFocusTest, EnterSpaceAndPadAPressTheFocusedItemOnceWithATapsHandlerAndSound) {
    // With a classic game saved, choosing classic opens the question and stays on the menu, so the
    // popup can be checked below.
    saveClassicInProgress();
    openMenu();
    tapNode(find("classic"));
    // The sounds of a real tap are the yardstick for each key in the loop.
    const std::vector<std::string> tapSounds = played(Plays::Effects);
    ASSERT_EQ(analyticsOf("smainmenu_button_classic"), 1);
    for (Key key : {Key::Enter, Key::Space, Key::GamepadA}) {
        SCOPED_TRACE(int(key));
        saveClassicInProgress();
        openMenu();
        ASSERT_TRUE(focusOn("classic"));
        // Drops any sound made while walking to the item, leaving just the key press to compare
        // with the tap.
        pk::AudioEngine::clearRecordedCalls();
        press(key);
        // Service calls were last cleared in openMenu, so this count of one also proves that
        // moving the highlight there reported nothing.
        EXPECT_EQ(analyticsOf("smainmenu_button_classic"), 1);
        EXPECT_EQ(played(Plays::Effects), tapSounds);
        auto* scene = dynamic_cast<SceneMainMenu*>(running());
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(scene->getConfirm()->isShown());
    }
}

TEST_F(MenuFocusTest, APopupKeepsTheHighlightToItselfAndTakesItAwayWhenItCloses) {
    saveClassicInProgress();
    openMenu();
    ASSERT_TRUE(focusOn("classic"));
    // The reference keeps the button alive so that its colour can still be read once the highlight
    // has moved into the popup.
    pk::RefPtr<pk::Node> classic = focus()->getFocused();
    press(Key::Key1);
    frames(40);
    PopupConfirm* confirm = dynamic_cast<SceneMainMenu*>(running())->getConfirm();
    ASSERT_TRUE(confirm->isShown());
    // The first entry is read before any arrow is pressed, then six presses make two rounds of the
    // three choices, seven names in all.
    std::vector<std::string> walked = {focusedName()};
    for (int i = 0; i < 6; ++i) {
        press(Key::DownArrow);
        walked.push_back(focusedName());
        EXPECT_TRUE(within(focus()->getFocused(), confirm)) << focusedName();
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"continue", "new", "close", "continue", "new", "close", "continue"}))
        << "opens on its first choice; the close cross, top right, comes last";
    // The walk ended on "continue", so two more presses pass "new" and reach "close".
    press(Key::DownArrow);
    press(Key::DownArrow);
    EXPECT_TRUE(classic->getColor() == pk::Color3B::WHITE) << "the menu's item lost its highlight";
    pk::RefPtr<pk::Node> close = focus()->getFocused();
    press(Key::Enter);
    EXPECT_FALSE(confirm->isShown());
    EXPECT_EQ(focus()->getFocused(), nullptr);
    EXPECT_TRUE(close->getColor() == pk::Color3B::WHITE);
    // The commas on both sides pin the whole field, so a longer value could not match by accident.
    EXPECT_TRUE(dumpHas(",\"focus\":null,"));
    press(Key::DownArrow);
    EXPECT_EQ(focusedName(), "classic") << "back on the menu";
    EXPECT_TRUE(dumpHas(",\"focus\":\"classic\","));
}

TEST_F(MenuFocusTest, PlayHasNoHighlightAndResumingByKeyDoesNotAlsoPlayTheKey) {
    game().setGameMode(MODE_CLASSIC);
    switchTo(SceneIds::GAMEPLAY);
    auto* scene = dynamic_cast<SceneGameplay*>(running());
    ASSERT_NE(scene, nullptr);
    // Play begins some frames after the scene appears; the limit of 600 frames keeps a game that
    // never starts from hanging the test.
    for (int i = 0; i < 600 && !game().isStarted(); ++i) frames(1);
    ASSERT_TRUE(game().isStarted());
    for (Key key : {Key::DownArrow, Key::LeftArrow, Key::RightArrow}) press(key);
    EXPECT_EQ(focus()->getFocused(), nullptr);
    // Both keys run on the same game, so the second round also needs the first resume to have left
    // it able to pause again.
    for (Key resume : {Key::Space, Key::GamepadA}) {
        SCOPED_TRACE(int(resume));
        press(Key::P);
        frames(40);
        ASSERT_TRUE(scene->getPausePopup()->isShown());
        ASSERT_TRUE(focusOn("resume"));
        EXPECT_EQ(focus()->getFocused(), scene->getPausePopup()->getResumeButton());
        // Counted while still paused and just before the key, so a piece dropped by that same key
        // would show as a different number.
        const int cells = occupiedCells();
        press(resume);
        EXPECT_FALSE(scene->getPausePopup()->isShown());
        EXPECT_FALSE(game().isPaused());
        EXPECT_EQ(focus()->getFocused(), nullptr);
        EXPECT_EQ(occupiedCells(), cells) << "the key that resumed did not drop the piece";
    }
}

} // namespace
