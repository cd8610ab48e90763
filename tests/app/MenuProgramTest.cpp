// The plonkit program played headless from its main menu, by touches at the centres its own
// state dump gives: continue a paused game, start a new one that erases only its mode's save,
// lose it on the game-over popup, and replay from either popup.

#include <gtest/gtest.h>

#include "support/FileText.h"
#include "app/PlayerRun.h"
#include "support/DumpReading.h"
#include "support/TempPath.h"
#include "support/UnexpectedAssertions.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace dumpreading;

using pktest::slurp;

using playerrun::Dump;

// Each test builds up one input script and reruns the program from the start whenever it needs to
// see the state. A dump gives the position of the next button, the tap is appended to the script,
// and the next run repeats everything so far before going further. This works because the seed and
// the starting saves are the same in every run.
class MenuProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests running side by side do not share files.
        dir_ = pktest::tempPath("plonkit_menus_" +
                                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "seed");
        // An endless game in progress, saved when the app went to the background.
        std::ofstream(dir_ / "endless.txt") << "4.5 key space\n5 key space\n6 background\n6.5 quit\n";
        // The save is made by the program itself, in a directory that later runs only copy from.
        runProgram("seed", "--mode endless --input endless.txt");
    }
    void TearDown() override { fs::remove_all(dir_); }

    /// Runs from the prepared saves, with every line so far, to a dump at `at`.
    Dump until(double at) {
        // The previous run may have changed or erased saves, so the data directory is rebuilt from
        // the seed copy before each replay. The script itself is not changed here, so a test may
        // look at moments in whatever order it likes.
        fs::remove_all(dir_ / "data");
        fs::copy(dir_ / "seed", dir_ / "data", fs::copy_options::recursive);
        std::ofstream(dir_ / "walk.txt") << script_ << at << " dump last.json\n";
        runProgram("data", "--input walk.txt");
        return {slurp(dir_ / "last.json")};
    }
    void runProgram(const std::string& data, const std::string& args) {
        // The program runs inside the test's directory, so the script, dump and log names are
        // relative to it. The log is appended to, and the check below therefore covers the output
        // of the earlier runs as well.
        const std::string command = "cd '" + dir_.string() + "' && '" PK_PLONKIT "' --headless --seed 5 --data-dir " +
                                    data + " " + args + " >/dev/null 2>>log.txt";
        ASSERT_EQ(std::system(command.c_str()), 0) << slurp(dir_ / "log.txt");
        pktest::expectNoAssertionIn(slurp(dir_ / "log.txt"));
    }
    // Adds to the shared script, so the event is part of every later run until a test puts an
    // earlier script back.
    void line(double at, const std::string& what) { script_ += std::to_string(at) + " " + what + "\n"; }
    /// Taps the button the dump lists under that name.
    void tap(const Dump& dump, const std::string& name, double at) {
        // The dump must show the screen on which the tap will land, because only buttons listed
        // there have a centre. When the name is absent the test fails and no touch is added.
        const std::string centre = dump.centreOf(name);
        ASSERT_FALSE(centre.empty()) << "no button " << name << " in " << dump.json;
        line(at, "touch-begin " + centre);
        line(at + 0.05, "touch-end " + centre);
    }
    /// From the menu at `at`: classic, and when asked, the answer.
    Dump chooseClassic(double at, const std::string& answer) {
        Dump menu = until(at);
        EXPECT_EQ(menu.sceneName(), "menu");
        tap(menu, "classic", at + 0.1);
        // An empty answer means that no question is expected. With an answer, a call at 7.5 taps
        // classic at 7.6, looks for the popup at 8.5, taps the answer at 8.6 and returns the state
        // at 9.5.
        if (answer.empty()) return until(at + 1);
        Dump asked = until(at + 1);
        EXPECT_TRUE(asked.popupShown("confirm")) << asked.json;
        EXPECT_EQ(asked.sceneName(), "menu");
        tap(asked, answer, at + 1.1);
        return until(at + 2);
    }
    /// Plays until the countdown is over and two pieces have landed; returns the dump after.
    Dump playTwoPieces(double from) {
        // From 0.5 the drops come at 4.5 and 4.9 and the dump at 5.5. Drops sent before the
        // countdown ends would not land pieces, hence the wait of 4 s.
        line(from + 4, "key space");
        line(from + 4.4, "key space");
        Dump played = until(from + 5);
        EXPECT_TRUE(played.flag("started")) << played.json;
        return played;
    }

    fs::path dir_;
    // Holds the whole walk so far. Saving a copy and assigning it back lets a test try several
    // continuations from the same moment.
    std::string script_;
};

TEST_F(MenuProgramTest, PauseHomeAndContinueRestoreTheGameAndReplayStartsAFreshOne) {
    ASSERT_EQ(chooseClassic(0.1, "").sceneName(), "gameplay") << "nothing to continue: straight in";
    const Dump before = playTwoPieces(0.5);
    // Without landed blocks, the later comparison of the boards could pass with two empty ones.
    ASSERT_NE(before.landed().find('#'), std::string::npos);
    tap(before, "pause", 5.6);
    const Dump paused = until(6.5);
    EXPECT_TRUE(paused.popupShown("pause") && paused.flag("paused"));
    EXPECT_TRUE(paused.calls("showFullAds"));
    tap(paused, "home", 6.6);

    const Dump continued = chooseClassic(7.5, "continue");
    EXPECT_EQ(continued.sceneName(), "gameplay");
    EXPECT_EQ(continued.score(), before.score());
    EXPECT_EQ(continued.landed(), before.landed());
    EXPECT_FALSE(continued.flag("paused"));

    // A continued game counts down again before play, so the test waits until 14 s and checks that
    // it has started before pausing.
    const Dump playing = until(14);
    ASSERT_TRUE(playing.flag("started"));
    tap(playing, "pause", 14.1);
    tap(until(15), "replay", 15.1);
    const Dump fresh = until(16.5);
    EXPECT_EQ(fresh.sceneName(), "gameplay");
    EXPECT_EQ(fresh.score(), 0);
    EXPECT_EQ(fresh.landed().find('#'), std::string::npos);
    EXPECT_EQ(fresh.number("mode"), 0);
}

TEST_F(MenuProgramTest, NewErasesOnlyItsModeThenALostGameRollsItsScoreAndCannotBeContinued) {
    chooseClassic(0.1, "");
    // Leaving a paused classic game creates the save that the "new" answer has to erase.
    tap(playTwoPieces(0.5), "pause", 5.6);
    tap(until(6.5), "home", 6.6);
    const Dump fresh = chooseClassic(7.5, "new");
    EXPECT_EQ(fresh.sceneName(), "gameplay");
    EXPECT_EQ(fresh.score(), 0);

    // Hard drops until the game-over popup opens.
    const double start = 13.5;
    const std::string beforeDrops = script_;
    const auto dropUntil = [&](double end) {
        // Starting from the saved script makes each call replace the earlier drops instead of
        // adding to them.
        script_ = beforeDrops;
        for (double at = start; at < end; at += 0.3) line(at, "key space");
    };
    dropUntil(start + 40);
    double lostAt = 0;
    // Looks once per second, so the loss lies at most a second before the time found. Zero stands
    // for not found and keeps the loop going.
    for (double at = start; at < start + 45 && !lostAt; at += 1)
        if (until(at).flag("gameOver")) lostAt = at;
    ASSERT_GT(lostAt, 0) << "the game was never lost";
    // The popup opens on "replay", which a space would press: the drops end with the game.
    dropUntil(lostAt);
    double shownAt = 0;
    for (double at = lostAt; at < lostAt + 5 && !shownAt; at += 1)
        if (until(at).popupShown("over")) shownAt = at;
    ASSERT_GT(shownAt, 0) << "the game-over popup never opened";
    // The checks below depend on fractions of a second after the opening, so the whole-second
    // result is narrowed by stepping through the second before it, one sixtieth at a time.
    for (double at = shownAt - 1; at <= shownAt; at += 1.0 / 60) {
        if (until(at).popupShown("over")) {
            shownAt = at;
            break;
        }
    }
    const Dump opened = until(shownAt);
    // The game's own score is already final at this point, while the popup's label is still
    // counting up to it.
    const int final = opened.score();
    ASSERT_GT(final, 0);
    EXPECT_EQ(opened.popupLabel("over", "best"), "0");
    EXPECT_LE(std::atoi(opened.popupLabel("over", "score").c_str()), final / 10);
    const Dump halfway = until(shownAt + 0.6);
    // For a final score of 1000 the label must be at most 100 at the opening and between 399 and
    // 601 here. It is still short of 1000 at 1.1 s and reaches it by 1.25 s.
    EXPECT_NEAR(std::atoi(halfway.popupLabel("over", "score").c_str()), final / 2, final / 10 + 1);
    EXPECT_LT(std::atoi(until(shownAt + 1.1).popupLabel("over", "score").c_str()), final);
    const Dump rolled = until(shownAt + 1.25);
    EXPECT_EQ(rolled.popupLabel("over", "score"), std::to_string(final));
    EXPECT_EQ(rolled.popupLabel("over", "best"), std::to_string(final)) << "a new best rolls with the score";
    const Dump stamped = until(shownAt + 0.3);
    EXPECT_TRUE(stamped.popupShows("over", "newscore"))
        << "the first game beats a best of 0: stamped at once, before it blinks: " << stamped.json;
    EXPECT_NE(rolled.json.find("{\"name\":\"submitScore\",\"args\":[\"CgkIplonkit_classicEAIQAQ\",\"" +
                               std::to_string(final) + "\"]}"),
              std::string::npos);

    // The script as it stands when the game is lost, without a tap on the popup. Each of the three
    // ways out below starts from it.
    const std::string lost = script_;
    tap(rolled, "menu", shownAt + 1.5);
    // No answer is passed because no question should appear: with the lost game's save gone,
    // classic opens directly.
    const Dump again = chooseClassic(shownAt + 2.5, "");
    EXPECT_EQ(again.sceneName(), "gameplay") << "the lost game cannot be continued";
    EXPECT_EQ(again.score(), 0);

    script_ = lost;
    tap(rolled, "replay", shownAt + 1.5);
    const Dump replayed = until(shownAt + 3);
    EXPECT_EQ(replayed.sceneName(), "gameplay");
    EXPECT_FALSE(replayed.popupShown("over"));
    EXPECT_EQ(replayed.score(), 0);

    script_ = lost;
    tap(rolled, "menu", shownAt + 1.5);
    Dump menu = until(shownAt + 2.5);
    tap(menu, "endless", shownAt + 2.6);
    // The question is asked only when there is a game to continue, so seeing it shows that the
    // save made in SetUp is still there.
    EXPECT_TRUE(until(shownAt + 3.5).popupShown("confirm")) << "the endless game survived classic's new game";
}

} // namespace
