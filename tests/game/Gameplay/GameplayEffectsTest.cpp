// The gameplay effects on the effect layer: the combo stamp, the floating texts, the level-up
// banner and its timing against the other stamps, fever with its particles and its period, and
// the new-high-score stamp.

#include "game/Gameplay/GameplayFixture.h"

#include "Components/ComBoardManager.h"
#include "Components/ComCounter.h"
#include "Components/ComSpawner.h"
#include "Core/Notifications.h"
#include "Persistence/UserData.h"

#include <pk/actions/Actions.h>
#include <pk/audio/AudioEngine.h>
#include <pk/base/Random.h>
#include <pk/base/Ref.h>
#include <pk/events/NotificationCenter.h>
#include <pk/scene/Label.h>
#include <pk/scene/ParticleSystem.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

#include <string>
#include <vector>

namespace {

GameManager& gm() { return *GameManager::getInstance(); }
bool earned(const char* name) { return UserData::getInstance()->getArchievement().isEarned(name); }

/// The effect layer's labels showing that text.
std::vector<pk::Label*> labelsShowing(const pk::Node* effects, const std::string& text) {
    std::vector<pk::Label*> found;
    for (pk::Label* label : GameplayFixture::labelsOf(effects))
        if (label->getString() == text) found.push_back(label);
    return found;
}

/// Gives the counter a combo and, when asked, a reported new high score, as a game would have.
void setUpCounter(ComCounter* counter, int combo, bool newHigh) {
    // The combo is stored in the game manager before LOAD_SETTING goes out, so whoever reads it
    // during the post finds the new value.
    gm().setCombo(combo);
    pk::NotificationCenter::getInstance()->postNotification(notify::LOAD_SETTING);
    if (!newHigh) return;
    // The flag is up only around this one call. It is down again when a test calls onLevelUp, so a
    // wait for the high score there cannot come from this flag.
    gm().setIsHighScore(true);
    counter->checkHighScore();
    gm().setIsHighScore(false);
}

} // namespace

// ── the combo stamp ───────────────────────────────────────────────────────────────────────────

using ComboStampTest = GameplayFixture;

// Each case gets a new screen, and both halves of the stamp are checked: the picture by its sheet
// frame, the number by its text. A combo of 1 must leave neither on the effect layer, a combo of 2
// one of each.
TEST_F(ComboStampTest, ShowsFromAComboOfTwoAndEveryComboCountsForItsAchievement) {
    struct Case {
        int combo;
        bool shown;
        // Null means the case checks no achievement, not that none may be earned.
        const char* earns;
    };
    for (const Case& c :
         {Case{1, false, nullptr}, Case{2, true, nullptr}, Case{3, true, "Wow"}, Case{5, true, "Zorlinminator"}}) {
        build<PlainLayer>(MODE_CLASSIC);
        layer_->onComboDisplay(c.combo);
        EXPECT_EQ(spritesOf(effects_, "lb_combo.png").size(), c.shown ? 1u : 0u) << c.combo;
        EXPECT_EQ(labelsShowing(effects_, std::to_string(c.combo)).size(), c.shown ? 1u : 0u) << c.combo;
        if (c.earns) {
            EXPECT_TRUE(earned(c.earns)) << c.combo;
        }
        // build sets layer_ and effects_ again for the next case; between this reset and that
        // build they must not be used.
        pk::Director::getInstance()->reset();
    }
}

// The stamp pops for 0.15 s, settles for 0.15 s, holds until 0.9 s, swells again until 1.05 s and
// shrinks to nothing at 1.2 s. The number goes through the same phases at its own smaller scales.
TEST_F(ComboStampTest, PopsHoldsAndGoesInOnePointTwoSeconds) {
    build<PlainLayer>(MODE_CLASSIC);
    frames(1);
    // The start is read after the scene has run a frame, so the times in the table count from the
    // call and not from the scene's first frame.
    const double start = now();
    layer_->onComboDisplay(4);
    auto stamps = spritesOf(effects_, "lb_combo.png");
    auto numbers = labelsShowing(effects_, "4");
    ASSERT_EQ(stamps.size(), 1u);
    ASSERT_EQ(numbers.size(), 1u);
    // The references keep both nodes alive once the effect layer drops them; without them the
    // parent checks at the end would read freed nodes.
    pk::RefPtr<pk::Sprite> stamp(stamps[0]);
    pk::RefPtr<pk::Label> number(numbers[0]);
    // The window centre is (320, 568), so the stamp sits 150 above it and its number another 30
    // higher.
    expectNear(stamp->getPosition(), {320, 718}, "stamp");
    expectNear(number->getPosition(), {320, 748}, "number");
    EXPECT_FLOAT_EQ(stamp->getRotation(), -15);
    EXPECT_EQ(stamp->getLocalZOrder(), 8);
    EXPECT_EQ(number->getLocalZOrder(), 8);
    // The tests find floating texts and fever emitters on this same layer by name, so a stamp with
    // a name could be mistaken for one of them.
    EXPECT_TRUE(stamp->getName().empty());

    struct Step {
        double at;
        float stampScale, numberScale;
    };
    // The last row is on the way down: 0.02 s before the end, 1.5 × 0.02 / 0.15 = 0.2 for the
    // stamp and 0.7 × 0.02 / 0.15 ≈ 0.09 for the number. runUntil stops on whole frames, here the
    // 71st at 1.183 s, where the stamp is at about 0.17; the tolerances leave room for that.
    for (const Step& s : {Step{0, 0, 0}, Step{0.15, 1.5f, 0.7f}, Step{0.3, 1, 0.45f}, Step{0.9, 1, 0.45f},
                          Step{1.05, 1.5f, 0.7f}, Step{1.18, 0.2f, 0.09f}}) {
        runUntil(start + s.at);
        EXPECT_NEAR(stamp->getScale(), s.stampScale, 0.05) << s.at;
        EXPECT_NEAR(number->getScale(), s.numberScale, 0.03) << s.at;
        EXPECT_EQ(stamp->getParent(), effects_) << s.at;
    }
    // 1.21 s is 72.6 frames, so this runs to frame 73, one past the 72 frames of the stamp's 1.2
    // s.
    runUntil(start + 1.21);
    EXPECT_EQ(stamp->getParent(), nullptr);
    EXPECT_EQ(number->getParent(), nullptr);
}

// ── floating texts ────────────────────────────────────────────────────────────────────────────

using FloatingTextTest = GameplayFixture;

TEST_F(FloatingTextTest, FloatingTextsStackAndLiveOneSecond) {
    build<PlainLayer>(MODE_CLASSIC);
    frames(1);
    // (-1, -1) asks for the default place, which is the window centre when no other text is
    // showing. The null action leaves the text to its own movement.
    layer_->displayText("+100", 1, pk::Vec2(-1, -1), nullptr);
    pk::Node* first = effects_->getChildByName("text");
    ASSERT_NE(first, nullptr);
    expectNear(first->getPosition(), {320, 568}, "first text");
    EXPECT_EQ(first->getLocalZOrder(), 3);

    struct Case {
        pk::Vec2 asked;
        pk::Vec2 expected;
    };
    // Another text while one shows: 50 below it, unless the caller says where.
    for (const Case& c : {Case{{-1, -1}, {320, 518}}, Case{{100, 900}, {100, 900}}, Case{{-1, 40}, {-1, 40}}}) {
        pk::Node* previous = effects_->getChildByName("text");
        // Only both coordinates at -1 mean "no place given". The third case has -1 in x alone, and
        // (-1, 40) is taken literally.
        layer_->displayText("+50", 0, c.asked, nullptr);
        // The new text takes over the name "text", so the one before it must have given that name
        // up.
        EXPECT_EQ(previous->getName(), "text2");
        pk::Node* shown = effects_->getChildByName("text");
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(shown, previous);
        expectNear(shown->getPosition(), c.expected, "stacked text");
        // A third name keeps "text2" free for the next round's previous text. The new text is then
        // put back at the centre, so that each round stacks from 568 and not from where the last
        // case left it.
        previous->setName("done");
        shown->setPosition(320, 568);
    }
    // Only the floating texts have names on the effect layer.
    auto texts = [&] {
        int count = 0;
        // A renamed text still counts, so the first text and the three from the loop make four.
        for (pk::Label* label : labelsOf(effects_)) count += !label->getName().empty();
        return count;
    };
    // All four were made in the same frame: after 58 frames (0.967 s) they still show, and after
    // 62 (1.033 s) their second is over.
    frames(58);
    EXPECT_EQ(texts(), 4);
    frames(4);
    EXPECT_EQ(texts(), 0);
}

TEST_F(FloatingTextTest, AFloatingTextRunsItsCallersAction) {
    build<PlainLayer>(MODE_CLASSIC);
    frames(1);
    // The action moves 100 up in 1 s, so after 30 frames, half a second, the text is at 300 + 50 =
    // 350. The tolerance of 2 is a little more than one frame's step of 1.67.
    layer_->displayText("+20", 0, pk::Vec2(200, 300), pk::MoveBy::create(1, pk::Vec2(0, 100)));
    pk::Node* text = effects_->getChildByName("text");
    ASSERT_NE(text, nullptr);
    frames(30);
    EXPECT_NEAR(text->getPositionY(), 350, 2);
}

TEST_F(FloatingTextTest, TheCounterReportsTextsToTheLayer) {
    build<PlainLayer>(MODE_CLASSIC);
    runIntoPlay();
    // Nothing here calls displayText: the text has to come from the counter's own report of the
    // cleared line, and it must be there before another frame runs.
    layer_->getCounter()->countUpLine(1);
    pk::Node* text = effects_->getChildByName("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(dynamic_cast<pk::Label*>(text)->getString(), "+100");
}

// ── the level-up banner ───────────────────────────────────────────────────────────────────────

using LevelUpTest = GameplayFixture;

// A combo of two or more, or a high score not yet checked, holds the banner back 0.6 s; both
// together hold it 1.1 s, not 1.2. A high score that was already checked adds nothing, so the
// combo of 3 in the fourth case waits 0.6 s.
TEST_F(LevelUpTest, WaitsForTheStampsThatCameWithIt) {
    struct Case {
        const char* what;
        int combo;
        bool newHigh;
        bool checkedBefore;
        // Seconds from onLevelUp until the banner starts to show and its sound plays.
        double wait;
        // The layer marks a new high score as checked when it takes it into account; without a new
        // one the mark stays as it was.
        bool checkedAfter;
    };
    const Case cases[] = {
        {"first new high score in a combo", 2, true, false, 1.1, true},
        {"first new high score alone", 0, true, false, 0.6, true},
        {"a combo", 2, false, false, 0.6, false},
        {"a combo after the high score was checked", 3, true, true, 0.6, true},
        {"nothing else", 1, false, false, 0, false},
        {"a high score already checked", 0, true, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build<PlainLayer>(MODE_CLASSIC);
        frames(1);
        setUpCounter(layer_->getCounter(), c.combo, c.newHigh);
        // This comes after setUpCounter so that nothing run there can change the case's starting
        // mark.
        gm().setCheckedHighScore(c.checkedBefore);
        pk::AudioEngine::clearRecordedCalls();
        const double start = now();
        layer_->onLevelUp();

        auto banners = spritesOf(effects_, "lv_up.png");
        ASSERT_EQ(banners.size(), 1u);
        pk::RefPtr<pk::Sprite> banner(banners[0]);
        EXPECT_EQ(banner->getLocalZOrder(), 7);
        EXPECT_EQ(gm().isCheckedHighScore(), c.checkedAfter);
        expectNear(banner->getPosition(), {320, 852}, "banner");
        // Without a wait the sound is played inside onLevelUp itself, before any frame has run.
        EXPECT_EQ(timesPlayed("sounds/level_up.mp3"), c.wait > 0 ? 0 : 1);
        if (c.wait > 0) {
            // The margin of 0.02 s on each side is a little over one frame. For a wait of 0.6 s
            // the last silent check is at frame 35 (0.583 s) and the first sounding one at frame
            // 38 (0.633 s).
            runUntil(start + c.wait - 0.02);
            EXPECT_EQ(banner->getScale(), 0);
            EXPECT_EQ(timesPlayed("sounds/level_up.mp3"), 0);
        }
        runUntil(start + c.wait + 0.02);
        EXPECT_EQ(timesPlayed("sounds/level_up.mp3"), 1);
        EXPECT_GT(banner->getScale(), 0);
        // From here the steps count from the end of the wait: full size by 0.16 s, 70 units higher
        // by 0.76 s, 2.5 times the size by 0.95 s and off the layer by 1.17 s. With the longest
        // wait that last check falls 2.27 s after the call.
        runUntil(start + c.wait + 0.16);
        EXPECT_NEAR(banner->getScale(), 1, 1e-3);
        runUntil(start + c.wait + 0.76);
        expectNear(banner->getPosition(), {320, 922}, "risen banner");
        runUntil(start + c.wait + 0.95);
        EXPECT_NEAR(banner->getScale(), 2.5, 1e-3);
        EXPECT_EQ(banner->getParent(), effects_);
        runUntil(start + c.wait + 1.17);
        EXPECT_EQ(banner->getParent(), nullptr);
        pk::Director::getInstance()->reset();
    }
}

// The first call finds the high score unchecked and waits 1.1 s, and it marks the score as
// checked. The second call then sees only the combo and waits 0.6 s, so the sound heard at 0.62 s
// belongs to the second banner and the one by 1.12 s to the first.
TEST_F(LevelUpTest, OnlyTheFirstBannerAfterANewHighScoreWaitsForItsStamp) {
    build<PlainLayer>(MODE_CLASSIC);
    frames(1);
    setUpCounter(layer_->getCounter(), 2, true);
    pk::AudioEngine::clearRecordedCalls();
    const double start = now();
    layer_->onLevelUp();
    layer_->onLevelUp();
    runUntil(start + 0.62);
    EXPECT_EQ(timesPlayed("sounds/level_up.mp3"), 1);
    runUntil(start + 1.12);
    EXPECT_EQ(timesPlayed("sounds/level_up.mp3"), 2);
}

// ── fever ─────────────────────────────────────────────────────────────────────────────────────

using FeverTest = GameplayFixture;

namespace {
// Returns a reference that outlives the node's removal, or a null one if there is no such child.
// It uses EXPECT because ASSERT cannot be used in a function that returns a value, so callers test
// the result themselves before they use it.
pk::RefPtr<pk::Node> emitter(const pk::Node* effects, const char* name) {
    pk::Node* node = effects->getChildByName(name);
    EXPECT_NE(dynamic_cast<pk::ParticleSystem*>(node), nullptr) << name;
    return pk::RefPtr<pk::Node>(node);
}
} // namespace

// The second fever comes 3 s into the first, so the end moves from 5 s to 3 + 5 = 8 s after the
// first call.
TEST_F(FeverTest, ASecondFeverReplacesTheParticlesAndRestartsTheFullPeriod) {
    build<PlainLayer>(MODE_CLASSIC);
    runIntoPlay();
    ComCounter* counter = layer_->getCounter();
    const double first = now();
    layer_->onFeverMode();
    EXPECT_TRUE(counter->getIsFever());
    pk::RefPtr<pk::Node> bottom = emitter(effects_, "parbot");
    pk::RefPtr<pk::Node> top = emitter(effects_, "partop");
    ASSERT_TRUE(bottom && top);
    EXPECT_EQ(bottom->getLocalZOrder(), 5);
    EXPECT_EQ(top->getLocalZOrder(), 5);
    // On the board's bottom and top edges: 11 cells of 36 from the window centre.
    expectNear(bottom->getPosition(), {320, 568 - 396}, "bottom emitter");
    expectNear(top->getPosition(), {320, 568 + 396}, "top emitter");
    ASSERT_TRUE(layer_->getFeverLeft().has_value());
    EXPECT_NEAR(*layer_->getFeverLeft(), 5, 1e-3);

    runUntil(first + 3);
    EXPECT_NEAR(*layer_->getFeverLeft(), 2, 0.02);
    layer_->onFeverMode();
    // The old emitters must be gone as soon as the call returns, with no frame in between; the
    // references held above make their parents readable after that.
    EXPECT_EQ(bottom->getParent(), nullptr);
    EXPECT_EQ(top->getParent(), nullptr);
    pk::RefPtr<pk::Node> newBottom = emitter(effects_, "parbot");
    ASSERT_TRUE(newBottom);
    // The old emitter is still held, so its address cannot have been reused and different pointers
    // really mean a new node.
    EXPECT_NE(newBottom.get(), bottom.get());
    EXPECT_NEAR(*layer_->getFeverLeft(), 5, 1e-3);

    // The first fever's own end, at 5 s, has long passed here. If it still counted, the flag and
    // the emitters would already be gone.
    runUntil(first + 7.9);
    EXPECT_TRUE(counter->getIsFever());
    EXPECT_NE(effects_->getChildByName("partop"), nullptr);
    runUntil(first + 8.1);
    EXPECT_FALSE(counter->getIsFever());
    EXPECT_EQ(effects_->getChildByName("parbot"), nullptr);
    EXPECT_EQ(effects_->getChildByName("partop"), nullptr);
    EXPECT_FALSE(layer_->getFeverLeft().has_value());
}

TEST_F(FeverTest, AGameOverTakesTheParticlesButTheFlagWaitsForThePeriod) {
    build<PlainLayer>(MODE_CLASSIC);
    runIntoPlay();
    const double start = now();
    layer_->onFeverMode();
    // The game is marked as lost before PREOVER is posted, so the observers already see a game
    // over when they run.
    gm().setGameOver(true);
    pk::NotificationCenter::getInstance()->postNotification(notify::PREOVER);
    EXPECT_EQ(effects_->getChildByName("parbot"), nullptr);
    EXPECT_EQ(effects_->getChildByName("partop"), nullptr);
    EXPECT_TRUE(layer_->getCounter()->getIsFever());
    // The period runs on after the game is lost: the flag falls at 5 s, and 5.02 s is the first
    // stop safely past a frame after it.
    runUntil(start + 5.02);
    EXPECT_FALSE(layer_->getCounter()->getIsFever());
}

// The particles draw their own chance: a fever must not change which pieces come next.
TEST_F(FeverTest, ParticlesLeaveThePieceOrderAlone) {
    // The piece types of the two runs, first the one without a fever, then the one with it.
    std::vector<std::vector<GROUP_TYPE>> dealt;
    for (bool fever : {false, true}) {
        // The seed is set before the screen is built, so draws made while building come from the
        // same start in both runs.
        pk::seedRandomEngine(5);
        build<PlainLayer>(MODE_CLASSIC);
        runIntoPlay();
        if (fever) layer_->onFeverMode();
        ComSpawner* spawner = layer_->getSpawner();
        std::vector<GROUP_TYPE> types;
        // Twelve pieces at 20 frames each take 240 frames, 4 s. That is inside the fever's 5 s, so
        // the emitters are at work during the whole dealing and are still there for the check
        // below.
        for (int piece = 0; piece < 12; ++piece) {
            frames(20);
            // The falling piece and its ghost are taken away by hand, so the next piece can be
            // dealt without waiting for this one to land.
            spawner->clearNode(spawner->getCurrentNode());
            spawner->clearNode(spawner->getGhostNode());
            spawner->SpawnNext();
            types.push_back(spawner->getQueue().at(0).type);
        }
        // A lost game would take the particles away and upset the dealing, and the comparison
        // would then prove nothing.
        EXPECT_FALSE(gm().isGameOver());
        EXPECT_EQ(effects_->getChildByName("parbot") != nullptr, fever);
        dealt.push_back(types);
        // runIntoPlay runs to a fixed 4.25 s on the clock, so the second round depends on this
        // reset to start the clock again.
        pk::Director::getInstance()->reset();
    }
    EXPECT_EQ(dealt[0], dealt[1]);
}

// ── the new-high-score stamp ──────────────────────────────────────────────────────────────────

using HighScoreStampTest = GameplayFixture;

// A combo of two or more delays the movement by 0.6 s, the time the combo holds back a level-up
// banner too. The achievement, the sound and the stamp itself do not wait: they are checked before
// any frame runs, with the stamp at a tenth of its size.
TEST_F(HighScoreStampTest, PulsesFourTimesThenStretchesAwayLaterDuringACombo) {
    struct Case {
        int combo;
        double wait;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 0.6}}) {
        SCOPED_TRACE("combo " + std::to_string(c.combo));
        build<PlainLayer>(MODE_CLASSIC);
        frames(1);
        setUpCounter(layer_->getCounter(), c.combo, false);
        pk::AudioEngine::clearRecordedCalls();
        const double start = now();
        layer_->onHighScore();
        EXPECT_TRUE(earned("HighScore"));
        EXPECT_EQ(timesPlayed("sounds/new_score.mp3"), 1);
        auto stamps = spritesOf(effects_, "newhighscore.png");
        ASSERT_EQ(stamps.size(), 1u);
        pk::RefPtr<pk::Sprite> stamp(stamps[0]);
        EXPECT_EQ(stamp->getLocalZOrder(), 6);
        expectNear(stamp->getPosition(), {320, 1136 * 0.9f}, "stamp");
        EXPECT_FLOAT_EQ(stamp->getScale(), 0.1f);

        runUntil(start + c.wait + 0.15);
        EXPECT_NEAR(stamp->getScale(), 1, 1e-3);
        // The checks at 0.15, 1.2 and 1.4 s fall on whole frames (9, 72 and 84), and the wait of
        // 0.6 s adds exactly 36, so the stamp can be held to a close tolerance in the middle of
        // its movement.
        runUntil(start + c.wait + 1.2);
        EXPECT_NEAR(stamp->getScale(), 1.4, 1e-3);
        runUntil(start + c.wait + 1.4);
        // The stretch is wider than it is high, so the two axes are read separately.
        EXPECT_NEAR(stamp->getScaleX(), 6, 1e-3);
        EXPECT_NEAR(stamp->getScaleY(), 1, 1e-3);
        EXPECT_EQ(stamp->getParent(), effects_);
        runUntil(start + c.wait + 1.62);
        EXPECT_EQ(stamp->getParent(), nullptr);
        pk::Director::getInstance()->reset();
    }
}
