// The gameplay layer: countdown timing, the clock, the board frame and boxes at two scale ratios,
// the HOLD box, restoring a saved game, and the end of a lost game.

#include "game/Gameplay/GameplayFixture.h"

#include "Components/ComBoardManager.h"
#include "Components/ComCounter.h"
#include "Components/ComSpawner.h"
#include "Core/Notifications.h"
#include "Core/ResolutionManager.h"
#include "Gameplay/LayerClassic.h"
#include "Gameplay/LayerHud.h"
#include "Persistence/UserData.h"

#include <pk/actions/Actions.h>
#include <pk/backend/AutoreleasePool.h>
#include <pk/backend/InputDelivery.h>
#include <pk/events/NotificationCenter.h>
#include <pk/render/SpriteFrame.h>
#include <pk/scene/Label.h>
#include <pk/scene/Menu.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The text must match a label exactly, and the search stops at the first match. A parent without
// labels gives false, so the "too early" checks also pass before anything has been drawn.
bool showsLabel(const pk::Node* parent, const std::string& text) {
    for (pk::Label* label : GameplayFixture::labelsOf(parent))
        if (label->getString() == text) return true;
    return false;
}

/// The holder-box node: the layer's z-0 child that is not the counter's.
pk::Node* boxesOf(const pk::Node* layer) {
    // The counter node also sits at z 0, so the z order alone could pick the wrong child; the tag
    // check rules it out. Without a match the result is nullptr, which callers assert against
    // before using the node.
    for (pk::Node* child : layer->getChildren())
        if (child->getLocalZOrder() == 0 && child->getTag() != LayerMainGameplay::TAG_COUNTER) return child;
    return nullptr;
}

// Finds the menu by its type among the layer's direct children and takes the first one. A second
// menu added ahead of it would be returned instead.
pk::Menu* holdMenuOf(const pk::Node* layer) {
    for (pk::Node* child : layer->getChildren())
        if (auto* menu = dynamic_cast<pk::Menu*>(child)) return menu;
    return nullptr;
}

// Returns the shared instance, so whatever a test sets here is seen by the layer at once, and the
// other way round.
GameManager& gm() { return *GameManager::getInstance(); }

} // namespace

// ── countdown ─────────────────────────────────────────────────────────────────────────────────

using CountdownTest = GameplayFixture;

TEST_F(CountdownTest, ShowsThreeTwoOneThenTheBannerThenStartsPlay) {
    build<PlainLayer>(MODE_CLASSIC);
    // Two frames of margin on either side come to about 0.033 s, which absorbs frame rounding but
    // still catches a wrong delay. For the "2" the test looks at about 1.367 s and again at about
    // 1.433 s.
    const double frame = 1.0 / 60;
    struct Step {
        double at;
        const char* number;
    };
    // 0.5 s of calm, then 0.9 s per number.
    for (const Step& step : {Step{0.5, "3"}, Step{1.4, "2"}, Step{2.3, "1"}}) {
        runUntil(step.at - 2 * frame);
        EXPECT_FALSE(showsLabel(effects_, step.number)) << step.number << " too early";
        runUntil(step.at + 2 * frame);
        EXPECT_TRUE(showsLabel(effects_, step.number)) << step.number << " missing at " << step.at;
        // While numbers are showing, the game must be unstarted and also locked against touches;
        // these are two separate flags, and both have to flip when play begins.
        EXPECT_FALSE(gm().isStarted());
        EXPECT_TRUE(gm().isTouchLocked());
    }
    runUntil(3.2 - 2 * frame);
    EXPECT_TRUE(spritesOf(effects_, "lb_start.png").empty());
    runUntil(3.2 + 2 * frame);
    ASSERT_EQ(spritesOf(effects_, "lb_start.png").size(), 1u);
    // The last number has to be gone by the time the banner is up, so the two do not overlap.
    EXPECT_FALSE(showsLabel(effects_, "1"));

    // The banner pulses twice, waits and drifts off: play starts 0.96 s after it appears.
    runUntil(4.16 - 2 * frame);
    EXPECT_FALSE(gm().isStarted());
    // No piece may exist before play starts; the first one turns up within the same four-frame
    // window in which the started flag changes.
    EXPECT_EQ(layer_->getSpawner()->getCurrentNode(), nullptr);
    runUntil(4.16 + 2 * frame);
    EXPECT_TRUE(gm().isStarted());
    EXPECT_FALSE(gm().isTouchLocked());
    EXPECT_FALSE(gm().isPaused());
    EXPECT_NE(layer_->getSpawner()->getCurrentNode(), nullptr);
    EXPECT_TRUE(spritesOf(effects_, "lb_start.png").empty());
    // The countdown value reads 3 again once play has begun, not 0, although the numbers have run
    // down to 1.
    EXPECT_EQ(layer_->getCountdown(), 3);
    // One sound file covers the whole countdown, so it is played once and not once per number.
    EXPECT_EQ(timesPlayed("sounds/3-2-1.mp3"), 1);
}

TEST_F(CountdownTest, TheSoundComesWithTheThree) {
    build<PlainLayer>(MODE_CLASSIC);
    // The samples at 0.48 and 0.52 s lie 0.02 s either side of the 0.5 s mark, a little more than
    // one frame at 60 frames per second.
    runUntil(0.48);
    EXPECT_EQ(timesPlayed("sounds/3-2-1.mp3"), 0);
    runUntil(0.52);
    EXPECT_EQ(timesPlayed("sounds/3-2-1.mp3"), 1);
}

TEST_F(CountdownTest, WithoutAnEffectLayerTheCountdownStillStartsPlay) {
    prepareGame(MODE_CLASSIC);
    // The scene is put together by hand with nothing but the mode layer in it, so the countdown
    // has no effect layer to draw its numbers and banner on. Reaching a current piece shows that
    // the start of play does not depend on those drawings.
    pk::Scene* scene = pk::Scene::create();
    PlainLayer* layer = PlainLayer::create();
    scene->addChild(layer, 1);
    pk::Director::getInstance()->runWithScene(scene);
    runIntoPlay();
    EXPECT_NE(layer->getSpawner()->getCurrentNode(), nullptr);
}

// ── clock ─────────────────────────────────────────────────────────────────────────────────────

using ClockTest = GameplayFixture;

TEST_F(ClockTest, StandsStillDuringTheCountdown) {
    build<PlainLayer>(MODE_CLASSIC);
    // Gives the manager's time a known starting value, so the zero read later shows that the
    // countdown did not write to it.
    gm().setTime(0);
    // 4.1 s is shortly before play starts at 4.16 s, so this covers nearly the whole countdown.
    runUntil(4.1);
    EXPECT_EQ(layer_->getClock(), 0.0f);
    EXPECT_EQ(gm().getTime(), 0.0f);
}

// Goes through four conditions that each stop the clock on their own. Every pass first runs a free
// second, so from the second pass on it also proves that the clock resumed after the previous hold
// was lifted.
TEST_F(ClockTest, RunsDuringPlayAndStandsStillWhileHeld) {
    struct Hold {
        const char* name;
        std::function<void(bool)> set;
    };
    // Each setter takes true to apply the hold and false to lift it. The last one is inverted
    // because being started is the normal state: on = true clears the flag and on = false sets it
    // again.
    const Hold holds[] = {
        {"touch locked", [](bool on) { gm().lockTouch(on); }},
        {"paused", [](bool on) { gm().setPaused(on); }},
        {"game over", [](bool on) { gm().setGameOver(on); }},
        {"not started", [](bool on) { gm().setStarted(!on); }},
    };
    build<PlainLayer>(MODE_CLASSIC);
    runIntoPlay();
    for (const Hold& hold : holds) {
        // The clock keeps adding up across passes, so the test compares differences: 60 frames
        // must add one second, whatever the earlier passes left on it.
        const float before = layer_->getClock();
        frames(60);
        EXPECT_NEAR(layer_->getClock() - before, 1.0f, 1e-4) << hold.name;
        EXPECT_EQ(gm().getTime(), layer_->getClock()) << hold.name;

        hold.set(true);
        const float held = layer_->getClock();
        frames(30);
        // The comparison is exact, unlike the one above, because a held clock must not gain even a
        // single frame's step over these 30 frames.
        EXPECT_EQ(layer_->getClock(), held) << hold.name;
        EXPECT_EQ(gm().getTime(), held) << hold.name;
        hold.set(false);
    }
}

// ── frame and boxes ──────────────────────────────────────────────────────────────────────────

struct Geometry {
    // The second row of values is the first one scaled by 525 / 640 = 0.8203125, for example edgeY
    // 396 * 0.8203125 = 324.84375 and leftX -254 * 0.8203125 = -208.359375. The right boxes keep a
    // fixed 4 extra units instead of scaling them: 254 + 4 = 258 and 208.359375 + 4 = 212.359375.
    float windowWidth;
    float ratio;
    /// Frame stretch and the edges' places, relative to the board centre.
    float k, m, v, edgeY, sideX;
    /// Box x on the left and on the right.
    float leftX, rightX;
};

// Tests written with TEST_P run once per Geometry row. The TEST_F tests on this same class run
// once without a row, so they must not call GetParam().
class FrameAndBoxesTest : public GameplayFixture, public ::testing::WithParamInterface<Geometry> {};

// The frame pictures are 425 wide (top) and 752 tall (sides).
INSTANTIATE_TEST_SUITE_P(Ratios, FrameAndBoxesTest,
                         ::testing::Values(Geometry{640, 1.0f, 1.0f, 8.0f, 0.9808f, 396.0f, 187.0f, -254.0f, 258.0f},
                                           Geometry{525, 0.8203125f, 0.8203125f, 7.8203125f, 0.7915547f, 324.84375f,
                                                    154.4765625f, -208.359375f, 212.359375f}));

TEST_P(FrameAndBoxesTest, FrameEdgesAreStretchedAroundTheBoard) {
    const Geometry g = GetParam();
    // The width has to be set before build, because the layer places and scales its nodes while it
    // is being built.
    useWindowWidth(g.windowWidth);
    build<PlainLayer>(MODE_CLASSIC);
    ASSERT_FLOAT_EQ(ResolutionManager::getInstance()->getScaleRatio(), g.ratio);
    pk::Node* frame = layer_->getChildByTag(LayerMainGameplay::TAG_FRAME);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getLocalZOrder(), 15);
    expectNear(frame->getPosition(), {g.windowWidth / 2, 568}, "frame node");
    pk::Node* backCells = layer_->getChildByTag(LayerMainGameplay::TAG_BACK_CELL);
    ASSERT_NE(backCells, nullptr);
    EXPECT_EQ(backCells->getLocalZOrder(), 10);
    // One background cell for each place on the board: 22 rows times 10 columns.
    EXPECT_EQ(backCells->getChildrenCount(), 220u);

    struct Edge {
        const char* frame;
        pk::Vec2 at;
        float scaleY;
    };
    // Top and bottom edges mirror each other around the centre and are stretched in width only.
    // The side edges are stretched in height as well and sit 3 units above the centre, an offset
    // that does not scale with the window.
    const Edge edges[] = {{"board_edge_top.png", {0, g.edgeY}, 1},
                          {"board_edge_bot.png", {0, -g.edgeY}, 1},
                          {"board_edge_left.png", {-g.sideX, 3}, g.v},
                          {"board_edge_right.png", {g.sideX, 3}, g.v}};
    for (const Edge& edge : edges) {
        auto sprites = spritesOf(frame, edge.frame);
        ASSERT_EQ(sprites.size(), 1u) << edge.frame;
        expectNear(sprites[0]->getPosition(), edge.at, edge.frame);
        EXPECT_NEAR(sprites[0]->getScaleX(), g.k, 1e-5) << edge.frame;
        EXPECT_NEAR(sprites[0]->getScaleY(), edge.scaleY, 1e-5) << edge.frame;
        EXPECT_EQ(sprites[0]->getLocalZOrder(), 100) << edge.frame;
    }
    // Ties the margin to the cell size: half the board is five cells wide, and the side edge
    // overlaps the margin by 1. At full width that is 187 - 5 * 36 + 1 = 8, and at 525 it is
    // 154.4765625 - 147.65625 + 1 = 7.8203125.
    EXPECT_NEAR(g.m, g.sideX - 5 * ComBoardManager::SizeCell + 1, 1e-4);
}

TEST_P(FrameAndBoxesTest, BoxesTitlesAndTheHoldButtonSitBesideTheBoard) {
    const Geometry g = GetParam();
    useWindowWidth(g.windowWidth);
    build<PlainLayer>(MODE_CLASSIC);
    pk::Node* boxes = boxesOf(layer_);
    ASSERT_NE(boxes, nullptr);
    expectNear(boxes->getPosition(), {g.windowWidth / 2, 568}, "holder-box node");

    // Slots 0 to 2 run down the left side and 3 to 5 down the right. The x values change with the
    // window width, while the vertical spacing of 220 stays the same.
    const pk::Vec2 centres[] = {{g.leftX, 220},  {g.leftX, 0},  {g.leftX, -220},
                                {g.rightX, 220}, {g.rightX, 0}, {g.rightX, -220}};
    const char* titles[] = {"COMBO", "LEVEL", "GOAL", "NEXT", "TIMER", "HOLD"};
    // Pictures and titles are matched to slots by index alone, so the layer has to add them in
    // slot order. Adding them in another order would fail here even if each box stood in the right
    // place.
    auto sprites = spritesOf(boxes, "box_holder.png");
    auto labels = labelsOf(boxes);
    ASSERT_EQ(sprites.size(), 6u);
    ASSERT_EQ(labels.size(), 6u);
    for (int slot = 0; slot < 6; ++slot) {
        const std::string what = titles[slot];
        expectNear(sprites[size_t(slot)]->getPosition(), centres[slot], what + " box");
        EXPECT_NEAR(sprites[size_t(slot)]->getScale(), 0.88f * g.ratio, 1e-5) << what;
        EXPECT_EQ(sprites[size_t(slot)]->getLocalZOrder(), 1000) << what;
        EXPECT_EQ(labels[size_t(slot)]->getString(), what);
        // The title's distance above its box shrinks with the ratio: 107 units at full width and
        // about 87.77 at 525.
        expectNear(labels[size_t(slot)]->getPosition(), centres[slot] + pk::Vec2(0, 107 * g.ratio), what + " title");
        EXPECT_NEAR(labels[size_t(slot)]->getScale(), 0.5f * g.ratio, 1e-5) << what;
        EXPECT_EQ(labels[size_t(slot)]->getLocalZOrder(), 1001) << what;
    }

    pk::Menu* menu = holdMenuOf(layer_);
    ASSERT_NE(menu, nullptr);
    // The touchable button lives in a menu behind the box pictures. It has to share slot 5's
    // centre and scale, or the area that reacts to a touch would drift away from the HOLD box the
    // player sees.
    EXPECT_EQ(menu->getLocalZOrder(), -1);
    pk::Node* hold = menu->getChildByName("holdright");
    ASSERT_NE(hold, nullptr);
    expectNear(hold->getPosition(), centres[5], "HOLD button");
    EXPECT_NEAR(hold->getScale(), 0.88f * g.ratio, 1e-5);
}

TEST_F(FrameAndBoxesTest, TheTopLeftBoxCountsTurnsOnlyInTheEndlessMode) {
    struct Case {
        eGameMode mode;
        const char* title;
    };
    for (const Case& c : {Case{MODE_CLASSIC, "COMBO"}, Case{MODE_CHALLENGE, "COMBO"}, Case{MODE_ENDLESS, "TURN"},
                          Case{MODE_TIME, "COMBO"}}) {
        build<PlainLayer>(c.mode);
        auto labels = labelsOf(boxesOf(layer_));
        ASSERT_EQ(labels.size(), 6u);
        EXPECT_EQ(labels[0]->getString(), c.title) << c.mode;
        EXPECT_EQ(labels[1]->getString(), "LEVEL") << c.mode;
        // Ends the current scene before the next mode is built, so each pass looks at a fresh
        // layer.
        pk::Director::getInstance()->reset();
    }
}

TEST_F(FrameAndBoxesTest, MissingFramePicturesLeaveTheBoardWithoutEdges) {
    // This empties the whole cache, not just the edge pictures. The frame node must still be
    // created, only without children, and the game must still get through the countdown into play.
    pk::SpriteFrameCache::getInstance()->removeAll();
    build<PlainLayer>(MODE_CLASSIC);
    pk::Node* frame = layer_->getChildByTag(LayerMainGameplay::TAG_FRAME);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getChildrenCount(), 0u);
    runIntoPlay();
}

// ── HOLD box ──────────────────────────────────────────────────────────────────────────────────

using HoldBoxTest = GameplayFixture;

TEST_F(HoldBoxTest, PressingTheHoldBoxPostsHoldright) {
    build<PlainLayer>(MODE_CLASSIC);
    frames(1);
    // boxCentre gives an offset from the board centre, which is (320, 568) at the design width.
    // Slot 5 is at (258, -220), so the touch lands at (578, 348).
    const pk::Vec2 at = pk::Vec2(320, 568) + LayerMainGameplay::boxCentre(5);
    pk::InputDelivery events;
    events.touchBegan(0, at);
    events.touchEnded(0, at);
    EXPECT_EQ(posted("holdright"), 1);
    // The left boxes are pictures only.
    const pk::Vec2 combo = pk::Vec2(320, 568) + LayerMainGameplay::boxCentre(0);
    events.touchBegan(0, combo);
    events.touchEnded(0, combo);
    // The count stays at 1 from the first press, which shows that touching the COMBO box added
    // nothing.
    EXPECT_EQ(posted("holdright"), 1);
}

TEST_F(HoldBoxTest, OnlyASenderNamedHoldrightPosts) {
    build<PlainLayer>(MODE_CLASSIC);
    pk::Node* other = pk::Node::create();
    // The name has to match in full and in case: an empty name, a prefix, a longer name and an
    // upper-case one are all turned down. A null sender is ignored as well.
    for (const char* name : {"", "hold", "holdright2", "HOLDRIGHT"}) {
        other->setName(name);
        layer_->onSelected(other);
    }
    layer_->onSelected(nullptr);
    EXPECT_EQ(posted("holdright"), 0);
    other->setName("holdright");
    layer_->onSelected(other);
    EXPECT_EQ(posted("holdright"), 1);
}

// ── restoring a saved game ────────────────────────────────────────────────────────────────────

class RestoreTest : public GameplayFixture {
protected:
    // Builds a complete record that can be continued. Cells hold just a mark and no colour, which
    // is why they come back as white blocks, and two of the three lie in the board's outermost
    // columns, 0 and 9.
    static ModeSave savedGame() {
        ModeSave save;
        save.canContinue = true;
        save.cell(0, 0) = 1;
        save.cell(3, 5) = 1;
        save.cell(9, 19) = 1;
        save.clock = 75;
        save.clockCopy = 75;
        save.level = 3;
        save.score = 4321;
        save.hardCount = 2;
        save.goal = 7;
        save.combo = 1;
        save.holdType = GROUP_T;
        save.holdColor = COLOR_RED;
        save.holdAngle = 1;
        save.highScore = true;
        save.reservedFlag = true;
        return save;
    }
};

TEST_F(RestoreTest, ACarriedOnGameComesBackWithWhiteBlocks) {
    build<PlainLayer>(MODE_CLASSIC);
    // The load comes after build and before the countdown has run, so the checks below see what
    // the call itself restores, without help from any frame update.
    layer_->loadSaveData(savedGame(), MODE_CLASSIC);

    EXPECT_EQ(gm().getScore(), 4321);
    EXPECT_EQ(gm().getLevel(), 3);
    EXPECT_EQ(gm().getGoalNumber(), 7);
    EXPECT_EQ(gm().getCombo(), 1);
    EXPECT_EQ(gm().getHardCount(), 2);
    EXPECT_EQ(gm().getTime(), 75.0f);
    EXPECT_TRUE(gm().isHighScore());
    EXPECT_TRUE(gm().getReservedFlag());
    EXPECT_EQ(gm().getHeldPiece().type, GROUP_T);
    EXPECT_EQ(gm().getHeldPiece().color, COLOR_RED);
    EXPECT_EQ(gm().getHeldPiece().angle, 1);

    EXPECT_EQ(landedCells(), 3);
    pk::Node* spawnerNode = layer_->getChildByTag(LayerMainGameplay::TAG_SPAWNER);
    // Three landed cells and three white sprites under the spawner node must be the same blocks;
    // the loop below confirms this cell by cell through parent, scale and position.
    EXPECT_EQ(spritesOf(spawnerNode, "block_white.png").size(), 3u);
    for (auto [column, row] : {std::pair{0, 0}, std::pair{3, 5}, std::pair{9, 19}}) {
        pk::Sprite* cell = ComBoardManager::getCell(column, row);
        ASSERT_NE(cell, nullptr) << column << "," << row;
        EXPECT_EQ(cell->getParent(), spawnerNode);
        EXPECT_EQ(cell->getTag(), 13);
        EXPECT_EQ(cell->getLocalZOrder(), 1);
        EXPECT_FLOAT_EQ(cell->getScale(), ComBoardManager::CellScale);
        expectNear(cell->getPosition(), ComBoardManager::GetPosFromIndex(pk::Vec2(float(column), float(row))), "cell");
    }

    // The spawner and the counter take their share through "loadsetting".
    EXPECT_EQ(posted("loadsetting"), 1);
    // The held piece reaches the spawner through the manager and the notification, not straight
    // from the record, so this checks the second half of that path.
    const GroupInfo hold = layer_->getSpawner()->getGHoldRightInfo();
    EXPECT_EQ(hold.type, GROUP_T);
    EXPECT_EQ(hold.color, COLOR_RED);
    EXPECT_EQ(layer_->getCounter()->getComboCount(), 1);
    EXPECT_EQ(layer_->getCounter()->getHardCount(), 2);
    // The score is on display as soon as the load returns; the other boxes are read further down,
    // once play is running.
    EXPECT_EQ(hudText("lbScore"), "4321");

    // The countdown plays for a continued game too; the clock then runs on from the saved time.
    runUntil(2);
    EXPECT_FALSE(gm().isStarted());
    runIntoPlay();
    frames(2);
    EXPECT_GT(gm().getTime(), 75.0f);
    // Two frames of play add about 0.03 s, so 75.2 leaves room for a few frames of start-up while
    // still catching a clock that counted the countdown's four seconds.
    EXPECT_LT(gm().getTime(), 75.2f);
    EXPECT_EQ(hudText("lbLevel"), "3");
    EXPECT_EQ(hudText("lbGoal"), "7");
    EXPECT_EQ(hudText("lbCombo"), "1");
    EXPECT_EQ(hudText("lbScore"), "4321");
    EXPECT_NE(layer_->getSpawner()->getHoldNode(), nullptr);
}

TEST_F(RestoreTest, ARecordThatCannotContinueIsIgnored) {
    build<PlainLayer>(MODE_CLASSIC);
    ModeSave save = savedGame();
    // Everything else in the record stays filled in, so the untouched defaults below show that
    // this one flag stops the whole load, including the "loadsetting" post.
    save.canContinue = false;
    layer_->loadSaveData(save, MODE_CLASSIC);
    EXPECT_EQ(landedCells(), 0);
    EXPECT_EQ(gm().getScore(), 0);
    EXPECT_EQ(gm().getLevel(), 1);
    EXPECT_EQ(gm().getHeldPiece().type, GROUP_NONE);
    EXPECT_EQ(posted("loadsetting"), 0);
    EXPECT_EQ(hudText("lbScore"), "0");
}

TEST_F(RestoreTest, TheHeldPiecesThundersAreLeftAlone) {
    build<PlainLayer>(MODE_CLASSIC);
    HeldPiece held;
    // A thunder is put on the held piece beforehand and the record carries its own thunder value.
    // After loading, the list must be neither replaced, cleared nor added to.
    held.thunders = {ThunderInfo{THUNDER2, 0}};
    gm().setHeldPiece(held);
    ModeSave save = savedGame();
    save.holdThunders1 = 2;
    layer_->loadSaveData(save, MODE_CLASSIC);
    ASSERT_EQ(gm().getHeldPiece().thunders.size(), 1u);
    EXPECT_EQ(gm().getHeldPiece().thunders[0].type, THUNDER2);
}

// ── the end of a lost game ────────────────────────────────────────────────────────────────────

using GameOverTest = GameplayFixture;

namespace {
// The flag is set before the notification goes out, so whoever hears it already finds the game
// over and the clock stopped.
void loseNow() {
    gm().setGameOver(true);
    pk::NotificationCenter::getInstance()->postNotification(notify::PREOVER);
}
} // namespace

// Follows the ending from the moment of loss: one second of banner, then row n at 1 + n * 0.06 s.
// Row 22 is filled at 2.32 s, and "over" goes out one step later, at 2.38 s.
TEST_F(GameOverTest, BannerThenTwentyTwoWhiteRowsThenOverOnce) {
    build<LayerClassic>(MODE_CLASSIC);
    runIntoPlay();
    const double lostAt = now();
    loseNow();
    // The achievement is earned as soon as the loss is announced, not when "over" follows. It
    // needs LayerClassic, which is why this test does not use PlainLayer.
    EXPECT_TRUE(UserData::getInstance()->getArchievement().isEarned("NiceTry"));

    auto banners = spritesOf(effects_, "lb_gover.png");
    ASSERT_EQ(banners.size(), 1u);
    expectNear(banners[0]->getPosition(), {320, 768}, "banner");
    EXPECT_FLOAT_EQ(banners[0]->getScale(), 8);
    EXPECT_EQ(banners[0]->getLocalZOrder(), 11);

    pk::Node* spawnerNode = layer_->getChildByTag(LayerMainGameplay::TAG_SPAWNER);
    // Counts by z order 5 because the picture alone would not do: restored blocks use the same
    // white picture at z 1.
    auto whiteFill = [&] {
        int count = 0;
        for (pk::Node* child : spawnerNode->getChildren()) count += child->getLocalZOrder() == 5;
        return count;
    };
    // The banner shrinks in 0.45 s within a second's wait; then a row every 0.06 s.
    runUntil(lostAt + 0.47);
    EXPECT_FLOAT_EQ(banners[0]->getScale(), 1);
    runUntil(lostAt + 1 - 0.02);
    EXPECT_EQ(whiteFill(), 0);
    runUntil(lostAt + 1.06 + 0.02);
    EXPECT_EQ(whiteFill(), 10);
    // The fill row counts finished rows, so it is 1 after the first row and stops at 22.
    EXPECT_EQ(layer_->getFillRow(), 1);

    runUntil(lostAt + 1 + 22 * 0.06 + 0.02);
    EXPECT_EQ(whiteFill(), 220);
    // The last row is complete but "over" is still to come; it takes one more step of 0.06 s.
    EXPECT_EQ(posted("over"), 0);
    runUntil(lostAt + 1 + 23 * 0.06 + 0.02);
    EXPECT_EQ(posted("over"), 1);
    // Two further seconds would leave time for more than 30 steps, so a fill that failed to stop
    // would show up as extra blocks or a second "over".
    runUntil(now() + 2);
    EXPECT_EQ(posted("over"), 1);
    EXPECT_EQ(whiteFill(), 220);
    EXPECT_EQ(layer_->getFillRow(), 22);

    // Together with the count of 220, finding a white block at every one of the 220 places means
    // there is exactly one per place, with no gaps and no doubles.
    for (int row = 0; row < 22; ++row)
        for (int column = 0; column < 10; ++column) {
            const pk::Vec2 at = ComBoardManager::GetPosFromIndex(pk::Vec2(float(column), float(row)));
            bool found = false;
            for (pk::Sprite* white : spritesOf(spawnerNode, "block_white.png"))
                found |= white->getLocalZOrder() == 5 && white->getPosition() == at;
            EXPECT_TRUE(found) << column << "," << row;
        }
}

TEST_F(GameOverTest, TheTimeModeBannerSaysTimeOverOnlyWhenNoSecondsAreLeft) {
    struct Case {
        eGameMode mode;
        float secondsLeft;
        const char* banner;
    };
    // Zero and below both count as out of time, since a frame's step can carry the clock past
    // zero. Outside the time mode the value is ignored, so zero seconds there still gives the
    // ordinary banner.
    for (const Case& c : {Case{MODE_TIME, 0, "lb_timeover.png"}, Case{MODE_TIME, -0.5f, "lb_timeover.png"},
                          Case{MODE_TIME, 12, "lb_gover.png"}, Case{MODE_CLASSIC, 0, "lb_gover.png"},
                          Case{MODE_ENDLESS, 0, "lb_gover.png"}}) {
        auto* layer = build<PlainLayer>(c.mode);
        layer->setSecondsLeft(c.secondsLeft);
        loseNow();
        // Picks the banner that must not appear, so a layer showing both would fail.
        const char* other = std::string(c.banner) == "lb_gover.png" ? "lb_timeover.png" : "lb_gover.png";
        EXPECT_EQ(spritesOf(effects_, c.banner).size(), 1u) << c.mode << " " << c.secondsLeft;
        EXPECT_EQ(spritesOf(effects_, other).size(), 0u) << c.mode << " " << c.secondsLeft;
        pk::Director::getInstance()->reset();
    }
}

TEST_F(GameOverTest, OnlyTheClassicModeRecordsItsLoss) {
    // Same mode value but a plain layer: it shows the banner and records nothing, so the recording
    // belongs to LayerClassic and not to the mode number. This half has to come first, because an
    // achievement earned earlier would still be set in the shared user data.
    build<PlainLayer>(MODE_CLASSIC);
    loseNow();
    EXPECT_EQ(spritesOf(effects_, "lb_gover.png").size(), 1u);
    EXPECT_FALSE(UserData::getInstance()->getArchievement().isEarned("NiceTry"));
    pk::Director::getInstance()->reset();

    build<LayerClassic>(MODE_CLASSIC);
    loseNow();
    EXPECT_TRUE(UserData::getInstance()->getArchievement().isEarned("NiceTry"));
}

TEST_F(GameOverTest, ALayerThatIsGoneHearsNoMorePreover) {
    build<PlainLayer>(MODE_CLASSIC);
    pk::Director::getInstance()->reset();
    // Objects waiting in the autorelease pool stay alive until it is drained, so without this the
    // layer might still exist and hear the notification.
    pk::AutoreleasePool::instance().drain();
    loseNow();
    // The count shows that the notification really went out. A layer still registered after its
    // destruction would have been called through a dangling pointer.
    EXPECT_EQ(posted("preover"), 1);
}
