// The mode events at their exact conditions, and the counter's life: construction, restoring a
// saved game through "loadsetting", and leaving the scene.

#include "game/Components/CounterFixture.h"

#include "Core/GameManager.h"
#include "Core/Notifications.h"

#include <pk/backend/AutoreleasePool.h>
#include <pk/events/NotificationCenter.h>
#include <pk/scene/Node.h>

#include <string>
#include <vector>

namespace {

GameManager& game() { return *GameManager::getInstance(); }

void postLoadSetting() { pk::NotificationCenter::getInstance()->postNotification(notify::LOAD_SETTING); }

// One character of landings is one landing: a digit is the number of rows it clears, and e is a
// landing that clears none.
struct ModeCase {
    const char* landings;
    std::vector<std::string> events;
};

} // namespace

using CounterModeEvents = CounterFixture;

TEST_F(CounterModeEvents, ChallengeEarnsThunders) {
    // Two or three rows at once earn thunder1, and a combo of exactly 2 earns thunder2, so "111"
    // still gives a single thunder2. In "12" the second landing meets both conditions, and
    // thunder2 comes first. An empty landing restarts the combo, so "1e1" earns nothing.
    const ModeCase cases[] = {
        {"2", {"thunder1"}},  {"3", {"thunder1"}},    {"1", {}},
        {"11", {"thunder2"}}, {"111", {"thunder2"}},  {"12", {"thunder2", "thunder1"}},
        {"1e1", {}},          {"1e11", {"thunder2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.landings);
        newGame(MODE_CHALLENGE);
        land(c.landings);
        EXPECT_EQ(layer.modeEvents, c.events);
        EXPECT_EQ(timesPlayed("sounds/thunder_appear.mp3"), int(c.events.size()));
    }
}

TEST_F(CounterModeEvents, TimeModeBonuses) {
    // combo6m comes when the combo is exactly 6, so a seventh clear adds no second one. In
    // "111114" the sixth landing also clears four rows, and clear4 is reported before combo6m.
    const ModeCase cases[] = {
        {"4", {"clear4"}},
        {"3", {}},
        {"11111", {}},
        {"111111", {"combo6m"}},
        {"1111111", {"combo6m"}},
        {"111114", {"clear4", "combo6m"}},
        {"11111e1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.landings);
        newGame(MODE_TIME);
        land(c.landings);
        EXPECT_EQ(layer.modeEvents, c.events);
    }
}

TEST_F(CounterModeEvents, EndlessRaisesAHardLineAfterThreeEmptyLandingsInARow) {
    // The count starts at 3 and an empty landing takes one off; the third raises the line and puts
    // the count back to 3. A clear also puts it back: "ee1ee" runs 2, 1, 3, 2, 1 and raises
    // nothing.
    const struct {
        const char* landings;
        int hardLines, hardCount;
    } cases[] = {
        {"e", 0, 2}, {"ee", 0, 1}, {"eee", 1, 3}, {"eeee", 1, 2}, {"eeeeee", 2, 3}, {"ee1eee", 1, 3}, {"ee1ee", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.landings);
        newGame(MODE_ENDLESS);
        land(c.landings);
        EXPECT_EQ(layer.count("hardLine"), c.hardLines);
        EXPECT_EQ(counter->getHardCount(), c.hardCount);
        EXPECT_EQ(game().getHardCount(), c.hardCount) << "the copy a saved game keeps";
    }
}

TEST_F(CounterModeEvents, OtherModesHearNoModeEvents) {
    for (eGameMode mode : {MODE_CLASSIC, MODE_ENDLESS, MODE_TIME}) {
        newGame(mode);
        land("2");
        EXPECT_EQ(layer.count("thunder1"), 0) << mode;
    }
    for (eGameMode mode : {MODE_CLASSIC, MODE_CHALLENGE, MODE_TIME}) {
        newGame(mode);
        land("eee");
        EXPECT_EQ(layer.count("hardLine"), 0) << mode;
    }
    for (eGameMode mode : {MODE_CLASSIC, MODE_CHALLENGE, MODE_ENDLESS}) {
        newGame(mode);
        land("4");
        EXPECT_EQ(layer.count("clear4"), 0) << mode;
    }
}

TEST_F(CounterModeEvents, ANewCounterStartsTheHardLineCountdown) {
    // A value other than 3 goes in first, so the 3 read back below must have been written by the
    // new counter.
    game().setHardCount(0);
    ComCounter* fresh = ComCounter::create();
    EXPECT_EQ(fresh->getHardCount(), 3);
    EXPECT_EQ(game().getHardCount(), 3);
    EXPECT_EQ(fresh->getComboCount(), 0);
    EXPECT_FALSE(fresh->getIsFever() || fresh->getIsHighScore() || fresh->getIsHardDrop() || fresh->getIsSoftDrop());
}

TEST_F(CounterModeEvents, LoadSettingRestoresComboAndHardCount) {
    const struct {
        // A saved hard count of 0 or less is replaced by 3, and a negative combo by 0: {5, -4}
        // restores as {5, 3}, and {-7, 1} as {0, 1}.
        int savedCombo, savedHard, combo, hard;
    } cases[] = {
        {3, 2, 3, 2},
        {0, 0, 0, 3},
        {5, -4, 5, 3},
        {-7, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.savedCombo << " " << c.savedHard);
        newGame(MODE_ENDLESS);
        game().setCombo(c.savedCombo);
        game().setHardCount(c.savedHard);
        postLoadSetting();
        EXPECT_EQ(counter->getComboCount(), c.combo);
        EXPECT_EQ(counter->getHardCount(), c.hard);
        EXPECT_EQ(game().getHardCount(), c.hard);
    }
    newGame(MODE_ENDLESS);
    game().setCombo(2);
    game().setHardCount(1);
    postLoadSetting();
    land("1e");
    EXPECT_EQ(layer.events, (std::vector<std::string>{"combo 3", "fever"})) << "the restored combo goes on";
    EXPECT_EQ(counter->getHardCount(), 2);
}

TEST_F(CounterModeEvents, ADestroyedCounterNoLongerListens) {
    const size_t listening = pk::NotificationCenter::getInstance()->observerCount("loadsetting");
    // The test counts on this releasing the last reference. Had the counter stayed registered, the
    // post below would run a callback on a dead object.
    counter.reset();
    postLoadSetting();
    EXPECT_EQ(pk::NotificationCenter::getInstance()->observerCount("loadsetting"), listening - 1);
}

TEST_F(CounterModeEvents, LeavingTheSceneDropsTheModeEventsOnly) {
    for (eGameMode mode : {MODE_CHALLENGE, MODE_ENDLESS, MODE_TIME}) {
        newGame(mode);
        pk::Node* holder = pk::Node::create();
        holder->addComponent(counter.get());
        blockParent_->addChild(holder);
        holder->removeFromParent();
        // The landings hold a trigger for each of the three modes: four rows at once and six
        // clears in a row for time, three empty ones for endless, two clears in a row for
        // challenge.
        land("4eee111111");
        EXPECT_TRUE(layer.modeEvents.empty()) << mode;
        EXPECT_GT(layer.count("fever"), 0) << mode;
        EXPECT_FALSE(layer.texts.empty()) << mode;
    }
}

namespace {

/// Ends the game's screen from inside a handler: drops the node that holds the counter.
class DroppingLayer : public RecordingLayer {
public:
    void onHardLine() override {
        RecordingLayer::onHardLine();
        drop();
    }
    void onComboDisplay(int combo) override {
        RecordingLayer::onComboDisplay(combo);
        drop();
    }
    void drop() {
        // Removing the node may destroy it, so the pointer, which owns nothing, is cleared
        // afterwards and a second call does nothing.
        if (holder) holder->removeFromParent();
        holder = nullptr;
    }
    pk::Node* holder = nullptr;
};

} // namespace

TEST_F(CounterModeEvents, AHandlerMayTakeTheCountersNodeAway) {
    for (const char* landings : {"eee", "11"}) {
        SCOPED_TRACE(landings);
        newGame(MODE_ENDLESS);
        DroppingLayer dropping;
        counter->setMainGameEvent(&dropping);
        counter->setEndlessEvent(&dropping);
        dropping.holder = pk::Node::create();
        dropping.holder->addComponent(counter.get());
        blockParent_->addChild(dropping.holder);
        ComCounter* owned = counter.get();
        // With the fixture's reference gone and the pool drained, the node is what keeps the
        // counter alive. The handler that drops the node can therefore take away the last owner
        // while the counter's own method is still running.
        counter.reset();
        pk::AutoreleasePool::instance().drain();
        // Both strings end on the landing that fires the handler, so owned is not used after the
        // node has gone.
        for (const char* landing = landings; *landing; ++landing) {
            if (*landing == 'e') owned->emptyCount();
            else owned->countUpLine(1);
        }
        EXPECT_EQ(dropping.count("hardLine") + dropping.count("combo 2"), 1);
        // Releases put off during the landing happen here, while the layer that the counter points
        // to still exists.
        pk::AutoreleasePool::instance().drain();
    }
}
