/*
 * Sends timed touches to the falling piece's swipe component and reads the outcome from the
 * piece's column, row and offsets and from the counter. gesture() queues a whole touch at virtual
 * times and then runs the frames past its end; the soft-drop tests queue events one at a time and
 * call play() in between, so they can look while the finger is still down. Gravity and soft drop
 * share one timer, so tests that count frames first wait for a row step and measure from there.
 */
#include "game/Components/SpawnerFixture.h"

#include "Components/ComBoardManager.h"
#include "Components/ComSwipeDetect.h"
#include "Core/GameManager.h"

#include <string>
#include <vector>

namespace {

constexpr double FRAME = pk::HeadlessDriver::FRAME_TIME;

GameManager* game() { return GameManager::getInstance(); }

class Swipe : public SpawnerFixture {
protected:
    void SetUp() override {
        SpawnerFixture::SetUp();
        // T alone keeps the cases comparable: a turn always changes its offsets, which an O's
        // might not show, and every new piece enters at the same column.
        start({GROUP_T});
    }
    pk::Vec2 nodeIndex() const {
        return ComBoardManager::GetIndexFromPosition(spawner_->getCurrentNode()->getPosition());
    }
    // Looked up on every call, because the component belongs to the current node and a hard drop
    // replaces that node.
    ComSwipeDetect* input() const {
        return dynamic_cast<ComSwipeDetect*>(spawner_->getCurrentNode()->getComponent("COMSWIPEDETECT"));
    }
    /// A touch from `from` through each point of `moves`, one frame apart, lifted at `end`
    /// `held` frames after it began; then a frame to see the result.
    void gesture(pk::Vec2 from, const std::vector<pk::Vec2>& moves, pk::Vec2 end, int held) {
        // Read once before any frame runs, as all times count from it. With two moves and `held`
        // 3, the moves come at frames 1 and 2, the lift at 3, and play(4) runs one frame beyond.
        // `held` should therefore exceed the number of moves.
        const double begin = now();
        driver_->touchBegan(begin, from);
        for (size_t i = 0; i < moves.size(); ++i) driver_->touchMoved(begin + double(i + 1) * FRAME, moves[i]);
        driver_->touchEnded(begin + held * FRAME, end);
        play(held + 1);
    }
    void gesture(pk::Vec2 from, const std::vector<pk::Vec2>& moves, int held) {
        gesture(from, moves, moves.empty() ? from : moves.back(), held);
    }
    float column() const { return nodeIndex().x; }
    /// Points from `from` every `step` along x and y, `count` of them.
    static std::vector<pk::Vec2> path(pk::Vec2 from, pk::Vec2 step, int count) {
        // Counting starts at 1 so that the touch's own starting point is not repeated as a move.
        std::vector<pk::Vec2> points;
        for (int i = 1; i <= count; ++i) points.push_back(from + step * float(i));
        return points;
    }
};

const pk::Vec2 CENTRE(320, 568);

TEST_F(Swipe, AShortStillTouchRotatesALongerOrWiderOneDoesNot) {
    // Both limits are inclusive. Nine frames are 0.15 s and ten are 0.167 s; a drift of (6, -8) is
    // exactly 10 points long, while (8, 7) is about 10.6.
    struct Case {
        int frames;
        pk::Vec2 drift;
        bool rotates;
    } cases[] = {
        {1, {0, 0}, true},   {9, {0, 0}, true},  // 0.15 s is still a tap
        {10, {0, 0}, false}, {3, {10, 0}, true}, // 10 points is still a tap
        {3, {6, -8}, true},  {3, {8, 7}, false}, // farther than 10 points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, " + std::to_string(c.drift.x) + "," +
                     std::to_string(c.drift.y));
        const std::vector<pk::Vec2> before = falling()->getOffsets();
        const float at = column();
        gesture(CENTRE, {}, CENTRE + c.drift, c.frames);
        EXPECT_EQ(falling()->getOffsets() != before, c.rotates);
        EXPECT_EQ(column(), at);
    }
}

TEST_F(Swipe, DragsStepOneColumnPer36PointsFromTheLastStep) {
    // Each move event gives at most one step, and the next is measured from where that step fired.
    // In steps of 10 the piece moves at 40 and again at 80, and the last 20 points are too few; a
    // single jump of 100 moves it once.
    struct Case {
        const char* name;
        std::vector<pk::Vec2> moves;
        int columns;
    } cases[] = {
        {"100 right in steps of 10", path(CENTRE, {10, 0}, 10), 2},
        {"100 right at once", {CENTRE + pk::Vec2(100, 0)}, 1},
        {"100 left in steps of 10", path(CENTRE, {-10, 0}, 10), -2},
        {"35 right", {CENTRE + pk::Vec2(35, 0)}, 0},
        {"36 right, slanting", {CENTRE + pk::Vec2(36, 20)}, 1},
    };
    // The cases follow on from each other: the column runs 4, 6, 7, 5, 5, 6, so no wall gets in
    // the way of a step.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float at = column();
        gesture(CENTRE, c.moves, int(c.moves.size()) + 1);
        EXPECT_EQ(column(), at + float(c.columns));
    }
}

TEST_F(Swipe, AVerticalDragOf90PointsSoftDropsOneRowPerTenthWithAPointEach) {
    driver_->touchBegan(now(), pk::Vec2(320, 700));
    driver_->touchMoved(now() + FRAME, pk::Vec2(320, 620));
    play(2);
    EXPECT_FALSE(counter_->getIsSoftDrop()) << "80 points is not yet a drop";
    driver_->touchMoved(now(), pk::Vec2(320, 610));
    play(1);
    ASSERT_TRUE(counter_->getIsSoftDrop());
    EXPECT_EQ(input()->getDirection(), ComSwipeDetect::DOWN);

    // The gravity timer runs on: the first soft row comes once 0.1 s has gathered since the last.
    const float row0 = nodeIndex().y;
    // The limit of ten frames ends the wait with a failed check instead of a hang if no row comes.
    int waited = 0;
    while (nodeIndex().y == row0 && waited++ < 10) play(1);
    ASSERT_EQ(nodeIndex().y, row0 - 1);
    // Read after the first soft row, so just ten of the eleven rows below count towards the score
    // and distance.
    const int score = game()->getScore();
    const int distance = counter_->getSoftDistance();
    // A soft row takes 0.1 s, or six frames: five show no step and the sixth does. The later 54
    // frames add nine rows to these two, making eleven.
    play(5);
    EXPECT_EQ(nodeIndex().y, row0 - 1);
    play(1);
    EXPECT_EQ(nodeIndex().y, row0 - 2);
    driver_->touchMoved(now(), pk::Vec2(322, 600)); // small moves keep it going
    play(54);
    EXPECT_EQ(nodeIndex().y, row0 - 11) << "ten rows a second";
    EXPECT_EQ(counter_->getSoftDistance(), distance + 10);
    EXPECT_EQ(game()->getScore(), score + 10);
}

TEST_F(Swipe, ReleasingASlowDragEndsTheSoftDropAfterOneMoreQuickRow) {
    driver_->touchBegan(now(), pk::Vec2(320, 700));
    driver_->touchMoved(now() + FRAME, pk::Vec2(320, 600));
    play(2);
    // Wait for a soft step, then lift the finger at the start of the next frame.
    float row = nodeIndex().y;
    while (nodeIndex().y == row) play(1);
    play(30); // well past the flick time, five more rows
    row = nodeIndex().y;
    while (nodeIndex().y == row) play(1);
    driver_->touchEnded(now(), pk::Vec2(320, 600));
    // The last row before the lift is the zero point. One more quick row follows after 6 frames,
    // then the normal pace of 60 frames brings the next at 66, and 70 frames leave no time for a
    // third.
    std::vector<int> stepFrames;
    row = nodeIndex().y;
    for (int frame = 1; frame <= 70; ++frame) {
        play(1);
        if (nodeIndex().y != row) stepFrames.push_back(frame);
        row = nodeIndex().y;
    }
    EXPECT_FALSE(counter_->getIsSoftDrop());
    EXPECT_EQ(stepFrames, (std::vector<int>{6, 66}));
    EXPECT_EQ(landedCells(), 0) << "a release is not a hard drop";
}

TEST_F(Swipe, AQuickVerticalFlickHardDropsEitherWay) {
    // A hard drop needs a move event at least 90 points away and a lift soon enough: 21 frames are
    // 0.35 s, 24 are 0.4 s. Distance reported only by the lift does not count.
    struct Case {
        const char* name;
        float dy;
        bool moveEvent;
        int heldFrames;
        bool hardDrop;
    } cases[] = {
        {"down", -100, true, 2, true},
        {"up", 100, true, 2, true},
        {"down within 0.35 s", -100, true, 21, true},
        {"down, too slow", -100, true, 24, false},
        {"down without a move event past 90", -100, false, 2, false},
        {"89 down", -89, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int landed = landedCells();
        // Held by reference so that the next piece's node cannot reuse the address and look
        // unchanged.
        pk::RefPtr<pk::Node> before = spawner_->getCurrentNode();
        const pk::Vec2 from(320, 650), to = from + pk::Vec2(0, c.dy);
        gesture(from, c.moveEvent ? std::vector<pk::Vec2>{to} : std::vector<pk::Vec2>{}, to, c.heldFrames);
        EXPECT_EQ(landedCells() > landed, c.hardDrop);
        EXPECT_EQ(spawner_->getCurrentNode() != before.get(), c.hardDrop);
        EXPECT_FALSE(counter_->getIsSoftDrop());
    }
}

TEST_F(Swipe, ATouchIsNotTakenWhileBlockedAndAnEndWhileBlockedStopsTheDrop) {
    for (const PlayStopper& c : PlayStoppers) {
        SCOPED_TRACE(c.name);
        const pk::Vec2 at = nodeIndex();
        c.hold(true);
        // If this touch were taken, its 100 points in steps of 20 would shift the piece by two
        // columns.
        gesture(CENTRE, path(CENTRE, {20, 0}, 5), 6);
        play(120);
        EXPECT_EQ(nodeIndex(), at) << "no step and no gravity";
        EXPECT_FALSE(input()->isTouchActive());

        // A soft drop under way when the block comes: the finger lifts during it.
        c.hold(false);
        driver_->touchBegan(now(), CENTRE);
        driver_->touchMoved(now() + FRAME, CENTRE - pk::Vec2(0, 100));
        play(2);
        ASSERT_TRUE(counter_->getIsSoftDrop());
        c.hold(true);
        // The lift has to be noticed even while play is blocked, or the soft drop would carry on
        // afterwards with no finger down.
        driver_->touchEnded(now(), CENTRE - pk::Vec2(0, 100));
        play(1);
        EXPECT_FALSE(input()->isTouchActive());
        c.hold(false);
        const float row = nodeIndex().y;
        // 61 frames allow one quick row and one normal row; a soft drop still running would fall
        // about ten.
        play(61);
        EXPECT_GE(nodeIndex().y, row - 2) << "at most one quick row, then the normal pace";
    }
}

} // namespace
