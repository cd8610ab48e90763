// The head-up display: where its pictures and labels sit on two screens, the start texts, the
// per-frame refresh once play has started, the score roll, the pause button, and a display
// built without its resources.

#include "game/Gameplay/ScreenFixture.h"

#include "App/StateDump.h"
#include "Core/GameManager.h"
#include "Core/Notifications.h"
#include "Gameplay/LayerHud.h"
#include "Persistence/UserData.h"

#include <pk/base/Ref.h>
#include <pk/events/NotificationCenter.h>
#include <pk/files/FileUtils.h>
#include <pk/scene/Button.h>
#include <pk/scene/Label.h>
#include <pk/scene/Scene.h>
#include <pk/scene/Sprite.h>
#include <pk/render/SpriteFrame.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

GameManager& game() { return *GameManager::getInstance(); }
LayerHud& hud() { return *LayerHud::getInstance(); }

class LayerHudTest : public ScreenFixture {};

// The top bar is 140 units high; "b" below.
TEST_F(LayerHudTest, LabelsSitInTheTopBarAndTheBoxesOnEveryScreen) {
    for (const pk::Size& screen : {kDesignScreen, kTallScreen}) {
        useScreen(screen);
        // r scales the boxes' sideways offset of 254 and their numbers' height of 92 or 80, while
        // the top bar and the 220 between the boxes keep their size. On a 640 × 1136 window with a
        // ratio of 1, lbLevel sits at (66, 660) and lbCombo at (66, 880).
        const float w = win().width, h = win().height, r = ratio(), b = 140;
        // The minutes are anchored at their right edge and the seconds at their left, 12 units
        // apart around the colon, so both texts grow away from it.
        const struct {
            const char* name;
            pk::Vec2 position;
            float scale;
            pk::Vec2 anchor;
            pk::TextHAlignment align;
            /// At most `scale`: shrunk where the text would leave its place (HudFitTest).
            bool fitted;
        } cases[] = {
            {"lbMode", {float(0.9 * w), h - 18}, 0.52f, {0.5f, 0.5f}, pk::TextHAlignment::Center, true},
            {"lbBest", {w / 2, h - b / 2 + 64}, 0.66f, {0.5f, 0.5f}, pk::TextHAlignment::Left, false},
            {"lbScore", {w / 2, h - b / 2 + 34}, 0.84f, {0.5f, 0.5f}, pk::TextHAlignment::Left, false},
            {"lbTimeM", {w / 2 + 254 * r - 2, h / 2 + 80 * r}, 0.78f * r, {1, 0.5f}, pk::TextHAlignment::Right, true},
            {"lbTimeSep",
             {w / 2 + 254 * r + 4, h / 2 + 80 * r},
             0.78f * r,
             {0.5f, 0.5f},
             pk::TextHAlignment::Left,
             true},
            {"lbTimeS", {w / 2 + 254 * r + 10, h / 2 + 80 * r}, 0.78f * r, {0, 0.5f}, pk::TextHAlignment::Left, true},
            {"lbLevel", {w / 2 - 254 * r, h / 2 + 92 * r}, r, {0.5f, 0.5f}, pk::TextHAlignment::Left, false},
            {"lbCombo", {w / 2 - 254 * r, h / 2 + 220 + 92 * r}, r, {0.5f, 0.5f}, pk::TextHAlignment::Left, false},
            {"lbGoal", {w / 2 - 254 * r, h / 2 - 220 + 92 * r}, r, {0.5f, 0.5f}, pk::TextHAlignment::Left, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on a window " + std::to_string(w) + " wide");
            const pk::Label* shown = label(c.name);
            ASSERT_NE(shown, nullptr);
            EXPECT_NEAR(shown->getPositionX(), c.position.x, 1e-3);
            EXPECT_NEAR(shown->getPositionY(), c.position.y, 1e-3);
            if (c.fitted) {
                // A fitted label may be smaller than its full scale but must stay above half of
                // it, so shrinking it to almost nothing does not pass.
                EXPECT_LE(shown->getScaleX(), c.scale);
                EXPECT_GT(shown->getScaleX(), c.scale / 2);
            } else {
                EXPECT_FLOAT_EQ(shown->getScaleX(), c.scale);
            }
            // A label has to shrink evenly in both directions, or its letters would be squeezed.
            EXPECT_FLOAT_EQ(shown->getScaleY(), shown->getScaleX());
            EXPECT_EQ(shown->getAnchorPoint(), c.anchor);
            EXPECT_EQ(shown->getHorizontalAlignment(), c.align);
            EXPECT_EQ(shown->getLocalZOrder(), 1);
        }
        EXPECT_EQ(hud().getLabelTimePos(), label("lbTimeSep")->getPosition() - pk::Vec2(0, 40));
    }
    // Read after the loop, so this is the second screen's ratio. At a ratio of 1 the scaled
    // offsets in the table would not be tested at all.
    EXPECT_FLOAT_EQ(ratio(), 0.8203125f) << "the second screen really shrinks the boxes";
}

TEST_F(LayerHudTest, TopBarSpansTheWindowWithThePauseButtonOnTheRight) {
    for (const pk::Size& screen : {kDesignScreen, kTallScreen}) {
        useScreen(screen);
        const float w = win().width, h = win().height;
        const pk::Sprite* bar = nullptr;
        const pk::Button* pause = nullptr;
        std::vector<pk::Vec2> pictures;
        for (pk::Node* child : hud().getChildren()) {
            if (auto* button = dynamic_cast<pk::Button*>(child)) pause = button;
            auto* sprite = dynamic_cast<pk::Sprite*>(child);
            if (!sprite) continue;
            // The bar is told from the other pictures by its anchor, the middle of its top edge;
            // what remains are the two titles.
            if (sprite->getAnchorPoint() == pk::Vec2(0.5f, 1)) bar = sprite;
            else pictures.push_back(sprite->getPosition());
        }
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getPosition(), pk::Vec2(w / 2, h));
        // The bar is stretched sideways only: its drawn width must match the window while its
        // vertical scale stays 1.
        EXPECT_NEAR(bar->getBoundingBox().size.width, w, 1e-3) << "the bar spans the window";
        EXPECT_FLOAT_EQ(bar->getScaleY(), 1);
        ASSERT_NE(pause, nullptr);
        EXPECT_NEAR(pause->getPositionX(), 0.9 * w, 1e-3);
        // 70 is half the bar's height, so the button sits 12 below the bar's middle.
        EXPECT_FLOAT_EQ(pause->getPositionY(), h - 70 - 12);
        EXPECT_FLOAT_EQ(pause->getScale(), 0.66f);
        EXPECT_EQ(pause->getLocalZOrder(), 2);
        const auto& drawn = hud().getChildren();
        // Among these children a later index is drawn over an earlier one, so comparing positions
        // in the list shows which is on top.
        const auto drawnAt = [&](const pk::Node* node) {
            return std::find(drawn.begin(), drawn.end(), node) - drawn.begin();
        };
        for (const char* name : {"lbMode", "lbBest", "lbScore"})
            EXPECT_GT(drawnAt(label(name)), drawnAt(bar)) << name << " must show on top of the bar";
        const float left = float(0.2 * w);
        EXPECT_EQ(pictures, (std::vector<pk::Vec2>{{left, h - 70 + 26}, {left, h - 70 - 14}}))
            << "the best and score titles, in that order";
    }
}

// The modes 7 and -1 lie outside the four real ones and must give an empty name.
TEST_F(LayerHudTest, StartTextsNameTheModeAndItsBest) {
    const struct {
        int mode;
        const char* name;
    } cases[] = {{MODE_CLASSIC, "CLASSIC"},
                 {MODE_CHALLENGE, "Challenge"},
                 {MODE_ENDLESS, "Endless"},
                 {MODE_TIME, "Timely"},
                 {7, ""},
                 {-1, ""}};
    for (const auto& c : cases) {
        game().setGameMode(eGameMode(c.mode));
        // SetHighScore takes no mode, so the mode is set first. Each mode gets its own number,
        // 1000 to 1003, so a best taken from the wrong mode shows up.
        if (c.mode >= 0 && c.mode <= 3) UserData::getInstance()->SetHighScore(1000 + c.mode);
        // The old text proves that resetHud writes the label even when the new name is empty.
        hud().setLabelString("lbMode", "stale");
        hud().resetHud();
        EXPECT_EQ(text("lbMode"), c.name) << c.mode;
        EXPECT_EQ(text("lbBest"), std::to_string(UserData::getInstance()->getHighScore())) << c.mode;
    }
    // Going back to endless after the other modes were stored shows that its 1002 was kept.
    game().setGameMode(MODE_ENDLESS);
    hud().resetHud();
    EXPECT_EQ(text("lbBest"), "1002");
}

TEST_F(LayerHudTest, BeforePlayStartsTheBoxesShowZerosAndTheTimeDashes) {
    runSceneWithHud();
    for (const char* name : {"lbScore", "lbCombo", "lbLevel", "lbGoal", "lbTimeM", "lbTimeS"})
        hud().setLabelString(name, "stale");
    hud().resetHud();
    // The game manager has moved on, but nothing is copied while the game is not started.
    game().setScore(500);
    game().setLevel(4);
    game().setTime(75);
    // Half a second is twice the length of a score roll, so a roll started by mistake would be
    // visible in lbScore.
    frames(30);
    const struct {
        const char* name;
        const char* text;
    } expected[] = {{"lbScore", "0"},  {"lbCombo", "0"},   {"lbLevel", "0"}, {"lbGoal", "0"},
                    {"lbTimeM", "--"}, {"lbTimeSep", ":"}, {"lbTimeS", "--"}};
    for (const auto& e : expected) EXPECT_EQ(text(e.name), e.text) << e.name;
}

TEST_F(LayerHudTest, OncePlayStartsTheBoxesFollowTheGameManager) {
    runSceneWithHud();
    const struct {
        eGameMode mode;
        const char* topLeft;
    } modes[] = {{MODE_CLASSIC, "3"}, {MODE_CHALLENGE, "3"}, {MODE_ENDLESS, "2"}, {MODE_TIME, "3"}};
    for (const auto& m : modes) {
        game().setGameMode(m.mode);
        game().setStarted(true);
        game().setCombo(3);
        // The combo (3) and the hard count (2) differ on purpose, so the box shows which of the
        // two it was given.
        game().setHardCount(2);
        game().setLevel(5);
        game().setGoalNumber(17);
        game().setTime(3725.9f); // one hour, two minutes, five seconds: no hours field
        frames(1);
        EXPECT_EQ(text("lbCombo"), m.topLeft) << "combo, or in endless the turns left: mode " << m.mode;
        EXPECT_EQ(text("lbLevel"), "5");
        EXPECT_EQ(text("lbGoal"), "17");
        // The fraction is dropped: 3725 s are 62 minutes and 5 seconds, and 62 modulo 60 leaves
        // 02.
        EXPECT_EQ(text("lbTimeM"), "02");
        EXPECT_EQ(text("lbTimeS"), "05");
    }
    game().setStarted(false);
    game().setLevel(9);
    frames(1);
    EXPECT_EQ(text("lbLevel"), "5") << "a stopped game leaves the last numbers";
}

// The boxes are refreshed only when a value changes, yet a box written by anyone else gets its
// number back on the next frame, as when every frame wrote them all.
TEST_F(LayerHudTest, ABoxWrittenElsewhereGetsItsNumberBackOnTheNextFrame) {
    runSceneWithHud();
    game().setGameMode(MODE_CLASSIC);
    game().setStarted(true);
    game().setLevel(5);
    game().setTime(65);
    frames(1);
    // lbScore is left out because it does not jump to its value but rolls there, as the
    // HudScoreRoll tests show.
    for (const char* name : {"lbCombo", "lbLevel", "lbGoal", "lbTimeM", "lbTimeS"}) hud().setLabelString(name, "x");
    frames(1);
    EXPECT_EQ(text("lbLevel"), "5");
    EXPECT_EQ(text("lbTimeM"), "01");
    EXPECT_EQ(text("lbTimeS"), "05");
    EXPECT_EQ(text("lbCombo"), "0");
}

// Starts every test with the display in a running scene and the game started, since the display
// copies nothing before that.
class HudScoreRoll : public LayerHudTest {
protected:
    void SetUp() override {
        LayerHudTest::SetUp();
        runSceneWithHud();
        game().setStarted(true);
    }
    // std::stoi throws on a text without leading digits, so this may be called only once the roll
    // has written a number.
    static int shownScore() { return std::stoi(text("lbScore")); }
};

// The roll takes 15 frames, here 100 points each. The first frame only starts it, so the label
// shows 0 after frame 1, 700 after frame 8, 1400 after frame 15 and 1500 after frame 16.
TEST_F(HudScoreRoll, RollsToTheNewScoreInAQuarterSecond) {
    game().setScore(1500);
    frames(1); // the display notices and starts the roll
    EXPECT_EQ(text("lbScore"), "0");
    frames(7);
    EXPECT_NEAR(shownScore(), 700, 1);
    frames(7);
    EXPECT_LT(shownScore(), 1500);
    frames(1);
    EXPECT_EQ(text("lbScore"), "1500") << "15 frames of rolling";
}

// After 6 frames the label has made 5 of 15 steps and shows about 333. The score becomes 2000, the
// old roll makes one more step to 400, and the new one starts there: its first step leads to 400 +
// 1600 / 15 ≈ 507.
TEST_F(HudScoreRoll, ChangesDuringARollRestartItFromWhatTheLabelShows) {
    game().setScore(1000);
    frames(6);
    std::vector<int> seen = {shownScore()};
    // The last change is by a single point, which must restart the roll just as a large one does.
    for (int score : {2000, 2600, 2601}) {
        game().setScore(score);
        frames(1); // the old roll steps once more, then the display restarts it
        const int from = shownScore();
        frames(1);
        const int now = shownScore();
        SCOPED_TRACE("rolling from " + std::to_string(from) + " to " + std::to_string(score));
        EXPECT_GE(now, from) << "the new roll starts where the label stood, not at 0";
        // The tolerance covers the whole numbers on the label, as both ends of the step may have
        // been rounded.
        EXPECT_NEAR(now, from + (score - from) / 15.0, 1.5) << "one step of a 15-frame roll";
        seen.push_back(now);
    }
    // The last roll has already made one step, so 15 frames are one more than it needs.
    frames(15);
    EXPECT_EQ(text("lbScore"), "2601");
    EXPECT_EQ(label("lbScore")->getNumberOfRunningActions(), 0u) << "one roll at a time";
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]) << "the count never jumps back";
}

// The roll reads its start from the label's text: no leading digits count as 0, and a number too
// large for an int is held at 2147483647. With "120 points" the score is 303, so the first step
// gives 120 + 183 / 15 ≈ 132.
TEST_F(HudScoreRoll, ALabelThatShowsNoNumberRollsFromItsLeadingDigits) {
    const struct {
        const char* shown;
        int from;
    } cases[] = {{"abc", 0}, {"", 0}, {"120 points", 120}, {"99999999999999", 2147483647}};
    int score = 300;
    for (const auto& c : cases) {
        hud().setLabelString("lbScore", c.shown);
        // The score goes up by one in each case, because an unchanged score would start no roll.
        game().setScore(++score);
        frames(2);
        const double distance = double(score) - c.from;
        // The last case rolls down over some two thousand million points, where floating-point
        // steps are coarse, so the tolerance grows with the distance.
        EXPECT_NEAR(shownScore(), c.from + distance / 15, 1.5 + std::abs(distance) * 1e-6) << '"' << c.shown << '"';
        // One of the two frames above started the roll and the other made a step; 14 more complete
        // the 15.
        frames(14);
        EXPECT_EQ(shownScore(), score);
    }
}

// The display is moved while its first scene is still running, and that scene is cleaned up
// afterwards. Neither may stop the display from noticing a new score or from running the roll.
TEST_F(HudScoreRoll, TheRollAlsoRunsInASceneTheDisplayMovedTo) {
    pk::Scene* next = pk::Scene::create();
    hud().addToLayer(next, 2, pk::Vec2(0, 0));
    EXPECT_EQ(hud().getParent(), next);
    EXPECT_EQ(hud().getLocalZOrder(), 2);
    pk::Director::getInstance()->replaceScene(next);
    frames(2); // the first scene is gone, and cleaned up
    game().setScore(77);
    // One frame to notice the score and 15 to roll.
    frames(16);
    EXPECT_EQ(text("lbScore"), "77");
}

TEST_F(LayerHudTest, PauseButtonPostsPauseOnEveryPressUntilTheGameIsLost) {
    runSceneWithHud();
    int pauses = 0;
    pk::RefPtr<pk::Node> observer = pk::Node::create();
    pk::NotificationCenter::getInstance()->addObserver(observer.get(), notify::PAUSE, [&] { ++pauses; });
    const pk::Vec2 button(float(0.9 * win().width), win().height - 70 - 12);
    for (double at : {0.1, 0.2}) {
        driver_->touchBegan(at, button);
        driver_->touchEnded(at + 0.02, button);
    }
    // 20 frames are a third of a second, enough for both presses, the second of which ends at 0.22
    // s.
    frames(20);
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(played(Plays::Effects), (std::vector<std::string>{"sounds/filled_row.mp3", "sounds/filled_row.mp3"}));
    game().setGameOver(true);
    // Called directly, without a touch, so the refusal has to come from onPause itself.
    hud().onPause(nullptr);
    EXPECT_EQ(pauses, 2) << "a lost game has nothing to pause";
    EXPECT_EQ(played(Plays::Effects).size(), 2u) << "and the button makes no sound";
    // The callback holds a reference to a local counter, so it must be gone before the test
    // returns.
    pk::NotificationCenter::getInstance()->removeAllObservers(observer.get());
}

TEST_F(LayerHudTest, WithoutItsResourcesTheDisplayIsEmptyButSafe) {
    // The save directory stands in for a resource root without fonts or pictures, and the cached
    // frames are dropped so that none is found from earlier loading.
    pk::FileUtils::getInstance()->setResourceRoot(saveDir_.string());
    pk::FileUtils::getInstance()->setSearchPaths({});
    pk::SpriteFrameCache::getInstance()->removeAll();
    // A separate display is built here, so the shared one keeps the labels it already has.
    pk::RefPtr<LayerHud> bare = pk::createObject<LayerHud>();
    ASSERT_NE(bare.get(), nullptr);
    for (pk::Node* child : bare->getChildren()) EXPECT_EQ(dynamic_cast<pk::Label*>(child), nullptr);
    EXPECT_EQ(bare->getLabelTimePos(), pk::Vec2(0, 0));
    bare->setLabelString("lbScore", "12");
    bare->resetHud();
    pk::Scene* scene = pk::Scene::create();
    bare->addToLayer(scene, 2, pk::Vec2(0, 0));
    pk::Director::getInstance()->runWithScene(scene);
    // With the game started and a new score, the frames below run the refresh and the roll as
    // well, and both must cope with labels that do not exist.
    game().setStarted(true);
    game().setScore(10);
    frames(20);
    EXPECT_FALSE(log_.empty()) << "the missing fonts are named in the log";
}

TEST_F(LayerHudTest, TheStateDumpCarriesTheLabelTextsWhileTheDisplayIsOnScreen) {
    // The shared display exists here but is not in the running scene, and the dump must then write
    // null for it.
    pk::Director::getInstance()->runWithScene(pk::Scene::create());
    StateDump::SoundMark sounds;
    EXPECT_NE(StateDump::toJson(0, 0, sounds).find(",\"hud\":null,"), std::string::npos);

    pk::Director::getInstance()->reset();
    runSceneWithHud();
    game().setGameMode(MODE_ENDLESS);
    hud().resetHud();
    // The quotes in the text must come out escaped, or the dump would not be valid JSON.
    hud().setLabelString("lbGoal", "say \"7\"");
    const std::string json = StateDump::toJson(0, 0, sounds);
    // The search is for one unbroken string, so it fixes the order of the keys too; the colon
    // label lbTimeSep is not among them.
    EXPECT_NE(json.find(",\"hud\":{\"lbScore\":\"0\",\"lbBest\":\"0\",\"lbMode\":\"Endless\",\"lbCombo\":\"0\","
                        "\"lbLevel\":\"0\",\"lbGoal\":\"say \\\"7\\\"\",\"lbTimeM\":\"--\",\"lbTimeS\":\"--\"},"),
              std::string::npos)
        << json;
}

} // namespace
