// Line scores with levels, combos and fever; hard-drop and soft-drop points; level-ups and the
// once-per-game high score.

#include "game/Components/CounterFixture.h"

#include "Core/GameManager.h"
#include "Core/Notifications.h"
#include "Gameplay/LayerHud.h"

#include "support/LogCapture.h"
#include "support/UnexpectedAssertions.h"

#include <pk/audio/AudioEngine.h>
#include <pk/backend/AutoreleasePool.h>
#include <pk/events/NotificationCenter.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

GameManager& game() { return *GameManager::getInstance(); }

/// Picks up a game in progress at that level and combo, as a restored saved game would.
void resumeAt(int level, int combo) {
    game().setLevel(level);
    // A distant goal keeps the rows cleared by a test from raising the level, which would change
    // the points.
    game().setGoalNumber(1000);
    game().setCombo(combo);
    // The counter takes over the saved combo when it hears this, so the values must be set first.
    pk::NotificationCenter::getInstance()->postNotification(notify::LOAD_SETTING);
}

} // namespace

using CounterScoring = CounterFixture;

TEST_F(CounterScoring, LineScoresWithLevelComboAndFever) {
    // Points are the rows' reward plus 50 for each clear before this one in the combo, times the
    // level. Two rows after three clears at level 3 give (300 + 3 * 50) * 3 = 1350, and fever
    // doubles that to 2700.
    const struct {
        const char* what;
        int level, comboBefore, rows;
        bool fever;
        int points;
        const char* text;
        int kind;
    } cases[] = {
        {"one row at level 1", 1, 0, 1, false, 100, "+100", 1},
        {"four rows at level 1", 1, 0, 4, false, 800, "+800", 1},
        {"second clearing landing adds the base combo", 1, 1, 1, false, 150, "+150", 1},
        {"third adds it twice", 1, 2, 1, false, 200, "+200", 1},
        {"three rows at level 2", 2, 0, 3, false, 800, "+800", 1},
        {"two rows in a combo of 4 at level 3", 3, 3, 2, false, 1350, "+1350", 1},
        {"the same in fever counts twice", 3, 3, 2, true, 2700, "Fever score\n1350 x 2", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        newGame();
        resumeAt(c.level, c.comboBefore);
        // The flag is what doubles the points. It is set by hand here, since a long combo does not
        // double them by itself.
        counter->setIsFever(c.fever);
        counter->countUpLine(c.rows);

        EXPECT_EQ(score(), c.points);
        EXPECT_EQ(counter->getComboCount(), c.comboBefore + 1);
        ASSERT_EQ(layer.texts.size(), 1u);
        const RecordingLayer::Text& shown = layer.texts[0];
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.kind, c.kind);
        // A fever score has its own place near the top and stays still, while a normal one starts
        // in the middle and rises by 100 in a second.
        if (c.fever) {
            EXPECT_EQ(shown.point, pk::Vec2(320, 1136 - 300));
            EXPECT_FALSE(shown.hasAction);
        } else {
            EXPECT_EQ(shown.point, pk::Vec2(320, 568));
            EXPECT_EQ(shown.moveBy, pk::Vec2(0, 100));
            EXPECT_FLOAT_EQ(shown.seconds, 1);
        }
    }
}

TEST_F(CounterScoring, ConsecutiveClearsBuildTheComboAndAnEmptyLandingEndsIt) {
    pktest::LogCapture log;
    // The first clear plays the filled-row sound and shows no combo. From the second on, the combo
    // sound and the events take over, and an empty landing is silent.
    const struct {
        char landing;
        int combo;
        std::vector<std::string> events;
        const char* sound;
    } steps[] = {
        {'1', 1, {}, "sounds/filled_row.mp3"},
        {'1', 2, {"combo 2", "fever"}, "sounds/combo_2.wav"},
        {'2', 3, {"combo 3", "fever"}, "sounds/combo_2.wav"},
        {'e', 0, {}, nullptr},
        {'1', 1, {}, "sounds/filled_row.mp3"},
    };
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(step++);
        // Events and sounds are emptied before each landing, so a step sees just its own; the
        // combo and the score carry on.
        layer.clear();
        pk::AudioEngine::clearRecordedCalls();
        land(std::string(1, s.landing));
        EXPECT_EQ(counter->getComboCount(), s.combo);
        EXPECT_EQ(game().getCombo(), s.combo);
        EXPECT_EQ(layer.events, s.events);
        EXPECT_EQ(played(), s.sound ? std::vector<std::string>{s.sound} : std::vector<std::string>{});
    }
    // The third clear is worth 300 for two rows plus 2 * 50 for the combo. The fever events raised
    // on the way double nothing.
    EXPECT_EQ(score(), 100 + 150 + 400 + 100);
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Combo count 1"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Combo count 3"), 1);
}

TEST_F(CounterScoring, LevelUpIsReportedWhenTheGoalIsReached) {
    // The goal counts rows still to clear: two rows leave 1, and the next one reaches it.
    game().setGoalNumber(3);
    counter->countUpLine(2);
    EXPECT_EQ(layer.count("levelUp"), 0);
    counter->countUpLine(1);
    EXPECT_EQ(layer.count("levelUp"), 1);
    EXPECT_EQ(game().getLevel(), 2);
    counter->setIsHardDrop(true);
    counter->setDropDistance(20);
    land("eeee");
    EXPECT_EQ(layer.count("levelUp"), 1) << "drops clear no rows toward the goal";
}

TEST_F(CounterScoring, HardDropPointsAndTheirText) {
    // A hard drop pays two points for each row of its distance. Resting on the stack already
    // counts as distance 1, hence 2 points. Without the hard flag, or with the soft flag set, the
    // distance is ignored.
    const struct {
        const char* what;
        bool hard, soft;
        int distance, points;
        const char* text;
    } cases[] = {
        {"ten rows", true, false, 10, 20, "+20"},
        {"resting on the stack", true, false, 1, 2, "+2"},
        {"no hard drop", false, false, 10, 0, nullptr},
        {"during a soft drop", true, true, 10, 0, nullptr},
    };
    const pk::Vec2 at(140, 420);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        newGame();
        counter->setIsHardDrop(c.hard);
        counter->setDropDistance(c.distance);
        counter->setIsSoftDrop(c.soft);
        counter->countDropScore(at);
        EXPECT_EQ(score(), c.points);
        if (!c.text) {
            EXPECT_TRUE(layer.texts.empty());
            continue;
        }
        ASSERT_EQ(layer.texts.size(), 1u);
        EXPECT_EQ(layer.texts[0].text, c.text);
        EXPECT_EQ(layer.texts[0].kind, 0);
        EXPECT_EQ(layer.texts[0].point, at);
        EXPECT_EQ(layer.texts[0].moveBy, pk::Vec2(0, 100));
    }
}

TEST_F(CounterScoring, SoftDropScoresOnePointPerRowAndShowsNoText) {
    counter->setIsSoftDrop(true);
    // The setter itself scores: each call with a new distance adds one point, not the distance, so
    // ten calls give 10 and not 55. Setting it back to 0 afterwards adds nothing.
    for (int rows = 1; rows <= 10; ++rows) counter->setSoftDistance(rows);
    EXPECT_EQ(score(), 10);
    land("e");
    counter->setSoftDistance(0);
    counter->setIsSoftDrop(false);
    EXPECT_EQ(score(), 10);
    EXPECT_TRUE(layer.texts.empty());
    EXPECT_EQ(game().getGoalNumber(), 10) << "soft rows are not cleared rows";
}

TEST_F(CounterScoring, HighScoreIsReportedTheFirstTimeTheBestIsPassed) {
    using Act = std::function<void(ComCounter&)>;
    const Act clearOne = [](ComCounter& c) { c.countUpLine(1); };
    const Act hardDrop = [](ComCounter& c) {
        c.setIsHardDrop(true);
        c.setDropDistance(10);
        c.countDropScore(pk::Vec2());
    };
    // The game manager's flag lasts one addScore: a soft-drop point that passes the best must be
    // caught at once, or the next landing's addScore hides it for the rest of the game.
    const Act softStep = [](ComCounter& c) {
        c.setIsSoftDrop(true);
        c.setSoftDistance(1);
    };
    // The best has to be passed, not just reached: 4950 + 100 reports, 4900 + 100 does not. The
    // hard drop brings 4990 to 5010 and the soft step 5000 to 5001. With a stored best of 0 there
    // is nothing to beat, so no report is made.
    const struct {
        const char* what;
        int best, start;
        Act act;
        bool reported;
    } cases[] = {
        {"a clear passes it", 5000, 4950, clearOne, true},
        {"a clear only reaches it", 5000, 4900, clearOne, false},
        {"a hard drop passes it", 5000, 4990, hardDrop, true},
        {"a soft-drop point passes it", 5000, 5000, softStep, true},
        {"no best yet", 0, 4950, clearOne, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        newGame();
        storeBest(c.best);
        game().setScore(c.start);
        c.act(*counter);
        EXPECT_EQ(layer.count("highScore"), c.reported ? 1 : 0);
        EXPECT_EQ(counter->getIsHighScore(), c.reported);
        // After a clear that only reaches 5000, the next one would rightly report, so the check
        // for silence below applies just to games that have reported.
        if (!c.reported) continue;
        land("1e1");
        EXPECT_EQ(layer.count("highScore"), 1) << "later points report nothing";
    }
}

TEST_F(CounterScoring, HighScoreIsReportedOncePerGame) {
    storeBest(1000);
    game().setScore(950);
    // The first clear brings 950 to 1050 and passes the best of 1000; the three further clears and
    // the hard drop must stay quiet.
    land("1111");
    counter->setIsHardDrop(true);
    counter->setDropDistance(5);
    land("e");
    EXPECT_EQ(layer.count("highScore"), 1);

    // The best is not stored again, so the new game still has 1000 to pass. A count of 1 rather
    // than 2 also needs the layer's earlier events to be gone.
    newGame();
    game().setScore(950);
    land("1");
    EXPECT_EQ(layer.count("highScore"), 1) << "a new game reports again";
}

TEST_F(CounterScoring, RowCountsOutsideOneToFourAreRefused) {
    // While this object lives, failed assertions are counted instead of failing the test. The
    // three refused calls, with 0, -3 and 6 rows, account for the count at the end.
    pktest::ExpectAssertions expected;
    counter->countUpLine(0);
    counter->countUpLine(-3);
    EXPECT_EQ(score(), 0);
    EXPECT_EQ(counter->getComboCount(), 0);
    EXPECT_TRUE(layer.events.empty() && layer.texts.empty());
    // Too many rows still score, as 800, the reward for four rows at level 1. This call comes last
    // because it changes the score that the checks above need at 0.
    counter->countUpLine(6);
    EXPECT_EQ(score(), 800) << "scored as the largest reward";
    EXPECT_EQ(expected.count(), 3);
}

TEST_F(CounterScoring, WorksWithNoLayerRegistered) {
    counter->setMainGameEvent(nullptr);
    counter->setClassicEvent(nullptr);
    storeBest(100);
    land("12e");
    counter->setIsHardDrop(true);
    counter->setDropDistance(3);
    land("e");
    // The terms are one row, two rows, the combo bonus, and a hard drop of 3 at two points a row.
    // The best of 100 is reached by the first clear and passed by the second, so the high-score
    // flag is set with nobody to tell.
    EXPECT_EQ(score(), 100 + 300 + 50 + 6);
    EXPECT_TRUE(counter->getIsHighScore());
    EXPECT_TRUE(layer.events.empty() && layer.texts.empty());
}

TEST_F(CounterScoring, HeadUpDisplayScoresOnePointForAnySoftRowValue) {
    LayerHud* hud = LayerHud::getInstance();
    // Draining would free a display held only by the pool, so getting the same pointer back shows
    // that something else owns it.
    pk::AutoreleasePool::instance().drain();
    EXPECT_EQ(LayerHud::getInstance(), hud) << "one display for the whole process";
    // The value only decides whether a point is scored: 7 and even -2 give one point, and 0 gives
    // none.
    const struct { int value, points; } cases[] = {{0, 0}, {1, 1}, {7, 1}, {-2, 1}};
    for (const auto& c : cases) {
        const int before = score();
        hud->setSoftLabelValue(c.value);
        EXPECT_EQ(score() - before, c.points) << c.value;
    }
    EXPECT_EQ(game().getGoalNumber(), 10);
}
