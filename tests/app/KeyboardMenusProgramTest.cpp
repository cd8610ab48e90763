// The menus and popups driven by keys alone, headless: each popup opens on its first choice and
// Enter presses it, the back key closes the continue question, and the menu under a shown popup
// hears no keys.

#include "app/PlayerRun.h"

#include <string>

namespace {

using namespace playerrun;

using KeyboardMenusProgramTest = PlayerRun;

// Nothing is highlighted until a key is heard, so the first Enter only brings the highlight up. If
// it also pressed the item, the dump would show the gameplay scene instead of the menu.
TEST_F(KeyboardMenusProgramTest, TheMenusFirstKeyHighlightsTheFirstModeAndPressesNothing) {
    play("0.5 key enter\n0.7 dump menu.json\n0.8 quit\n");
    const Dump menu = dump("menu.json");
    EXPECT_EQ(menu.focus(), "classic");
    EXPECT_EQ(menu.sceneName(), "menu");
}

TEST_F(KeyboardMenusProgramTest, ThePauseOpensOnResumeAndEnterResumes) {
    play("6 key p\n6.05 dump paused.json\n6.1 key enter\n6.3 dump resumed.json\n6.4 quit\n", "--mode classic");
    // This dump comes only 0.05 s after the key and Enter follows 0.05 s later, so the popup must
    // have its highlight and take keys almost at once.
    const Dump paused = dump("paused.json");
    EXPECT_TRUE(paused.popupShown("pause"));
    EXPECT_EQ(paused.focus(), "resume");
    const Dump resumed = dump("resumed.json");
    EXPECT_EQ(resumed.popupsShown(), 0);
    EXPECT_FALSE(resumed.flag("paused"));
    EXPECT_EQ(resumed.focus(), "");

    // The pause popup has no close cross: the back key keeps its meaning, save and go home.
    play("6 key p\n6.2 key escape\n7 dump home.json\n7.1 quit\n", "--mode classic");
    EXPECT_EQ(dump("home.json").sceneName(), "menu");
    EXPECT_TRUE(continues("classic.sav"));
}

// The question is asked twice in one run: first to be closed by Escape, which must leave the save
// alone, then to be answered with Enter. The second dump of the focus shows that a reopened
// question starts on its first choice again.
TEST_F(KeyboardMenusProgramTest, TheContinueQuestionOpensOnContinueEnterContinuesAndEscapeCloses) {
    saveGameInProgress("classic");
    const int savedScore = int32At(saved("classic.sav"), SAVED_SCORE_AT);
    // A new game starts at 0, so only a score above that can tell a continued game from a new one
    // at the end.
    ASSERT_GT(savedScore, 0);
    play("0.5 key 1\n0.7 dump asked.json\n0.8 key escape\n1 dump closed.json\n1.2 key 1\n1.4 dump again.json\n"
         "1.5 key enter\n2.5 dump continued.json\n2.6 quit\n");
    const Dump asked = dump("asked.json");
    EXPECT_TRUE(asked.popupShown("confirm"));
    EXPECT_EQ(asked.focus(), "continue");
    const Dump closed = dump("closed.json");
    EXPECT_EQ(closed.popupsShown(), 0) << "escape does what the close cross does";
    EXPECT_EQ(closed.sceneName(), "menu");
    EXPECT_EQ(closed.callsTo("showFullAds"), 1) << "as the cross does";
    EXPECT_EQ(dump("again.json").focus(), "continue");
    const Dump continued = dump("continued.json");
    EXPECT_EQ(continued.sceneName(), "gameplay");
    EXPECT_EQ(continued.score(), savedScore);
}

TEST_F(KeyboardMenusProgramTest, TheGameOverOpensOnReplayAndEnterReplays) {
    // The game is lost by dropping pieces, and Escape is pressed with the popup already up. Were
    // it taken as going home, the next dump would show no "over" popup and Enter would have
    // nothing to replay.
    play(drops(0.3, 9) + "11.5 key escape\n12 dump over.json\n12.1 key enter\n13.5 dump replayed.json\n13.6 quit\n",
         "--mode classic");
    const Dump over = dump("over.json");
    ASSERT_TRUE(over.popupShown("over")) << "the back key does nothing after a loss: " << over.json;
    EXPECT_EQ(over.focus(), "replay");
    const Dump replayed = dump("replayed.json");
    EXPECT_EQ(replayed.sceneName(), "gameplay");
    EXPECT_EQ(replayed.popupsShown(), 0);
    EXPECT_FALSE(replayed.flag("gameOver"));
    EXPECT_EQ(replayed.score(), 0);
}

// Both modes have a save, so the second key has a game of its own to ask about or erase. It comes
// 0.05 s after the first, and must neither change the mode asked about nor open another question.
// Down then Enter takes the choice below "continue", which starts a new game.
TEST_F(KeyboardMenusProgramTest, ASecondModeKeyWhileTheQuestionOpensChangesNothing) {
    saveGameInProgress("classic");
    saveGameInProgress("endless");
    play("0.5 key 1\n0.55 key 2\n0.7 dump asked.json\n0.8 key down\n0.9 key enter\n2 dump started.json\n2.1 quit\n");
    const Dump asked = dump("asked.json");
    EXPECT_TRUE(asked.popupShown("confirm"));
    EXPECT_EQ(asked.mode(), 0) << "still asking about classic";
    const Dump started = dump("started.json");
    EXPECT_EQ(started.sceneName(), "gameplay");
    EXPECT_EQ(started.mode(), 0);
    EXPECT_EQ(started.score(), 0) << "a new classic game";
    // The two saves together show which game the answer reached: classic's can no longer be
    // continued because a new game replaced it, while endless keeps its own.
    EXPECT_FALSE(continues("classic.sav"));
    EXPECT_TRUE(continues("endless.sav")) << "the endless game was not erased";
}

} // namespace
