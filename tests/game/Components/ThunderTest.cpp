/*
 * Strikes the board with both thunder types, either used directly as items or carried by blocks
 * that a cleared row sets off. Played sounds, lightning nodes under effects_ and the cells left in
 * the grid show what each strike did. SetUp registers the effects node and the "thunder" animation
 * in shared static state; without them rows still go, but no lightning appears. A block that is
 * used up sounds at once, while the strike it sets off comes 30 frames later, so the tests step
 * frames to tell the two apart.
 */
#include "game/Components/PieceFixture.h"

#include "Components/ComBoardManager.h"
#include "Components/ComThunder.h"
#include "Core/GameManager.h"

#include <pk/actions/Animation.h>
#include <pk/base/Random.h>
#include <pk/render/SpriteFrame.h>
#include <pk/scene/Sprite.h>

#include <cstdlib>
#include <set>
#include <vector>

namespace {

const std::string THUNDER_SOUND = "sounds/thunder_clear.mp3";

class Thunder : public PieceFixture {
protected:
    void SetUp() override {
        PieceFixture::SetUp();
        effects_ = pk::Node::create();
        layer_->addChild(effects_, 50);
        ComBoardManager::EffectNode = effects_;
        pk::SpriteFrame* frame = pk::SpriteFrameCache::getInstance()->getSpriteFrameByName("block_thunder.png");
        // Two pictures of 0.05 s each make the lightning last 0.1 s, which is the six frames a
        // test below waits for it to go.
        pk::AnimationCache::getInstance()->addAnimation(pk::Animation::create({frame, frame}, 0.05f), "thunder");
    }

    static bool touchLocked() { return GameManager::getInstance()->isTouchLocked(); }

    /// A thunder block standing as a landed cell.
    pk::Sprite* putThunderCell(int column, int row, eThunderType type) {
        pk::Sprite* cell = pk::Sprite::createWithSpriteFrameName("block_white.png");
        cell->addComponent(ComThunder::create(type));
        blockParent_->addChild(cell, -1, 13);
        // An ASSERT would not compile here, since it returns without a value from a function that
        // must return the sprite.
        EXPECT_TRUE(ComBoardManager::addNewCell(cell, pk::Vec2(float(column), float(row))));
        return cell;
    }

    /// Rows of the grid by the sprites they hold, bottom first, empty rows left out.
    static std::vector<std::set<pk::Sprite*>> stack() {
        // Rows are identified by the sprites in them and not by their height, so a row that has
        // moved down is still recognised as the same one.
        std::vector<std::set<pk::Sprite*>> rows;
        for (int row = 0; row < ComBoardManager::Rows; ++row) {
            std::set<pk::Sprite*> cells;
            for (int column = 0; column < ComBoardManager::Columns; ++column)
                if (pk::Sprite* cell = ComBoardManager::getCell(column, row)) cells.insert(cell);
            if (!cells.empty()) rows.push_back(cells);
        }
        return rows;
    }

    pk::Node* effects_ = nullptr;
};

TEST_F(Thunder, TwoRowItemShowsTwoOverlaysThatGoWhenUsedUp) {
    pk::Sprite* one = putThunderCell(0, 0, THUNDER1);
    pk::Sprite* two = putThunderCell(1, 0, THUNDER2);
    EXPECT_TRUE(one->getChildByName("thunder"));
    EXPECT_FALSE(one->getChildByName("thunder2"));
    pk::Node* overlay = two->getChildByName("thunder");
    ASSERT_TRUE(overlay && two->getChildByName("thunder2"));
    EXPECT_EQ(overlay->getLocalZOrder(), 2);
    EXPECT_EQ(overlay->getAnchorPoint(), pk::Vec2(0, 0));

    size_t before = blockParent_->getChildrenCount();
    // Called directly, this only shows the item being used up: the overlays go, the sound plays
    // and a burst appears, with no row struck.
    dynamic_cast<ComThunder*>(two->getComponent("COMTHUNDER"))->ActivateEffect();
    EXPECT_FALSE(two->getChildByName("thunder"));
    EXPECT_FALSE(two->getChildByName("thunder2"));
    EXPECT_EQ(played(), std::vector<std::string>{THUNDER_SOUND});
    ASSERT_EQ(blockParent_->getChildrenCount(), before + 1) << "the burst goes beside the block";
    frames(60);
    EXPECT_EQ(blockParent_->getChildrenCount(), before);
}

TEST_F(Thunder, OneRowItemOnAnEmptyBoardStrikesTheEmptyRowZero) {
    ComBoardManager::onItemThunderActivate(THUNDER1);
    EXPECT_EQ(played(), std::vector<std::string>{THUNDER_SOUND});
    ASSERT_EQ(effects_->getChildrenCount(), 1u);
    pk::Node* lightning = effects_->getChildren()[0];
    // x 320 is the middle of the board, between the centres of columns 4 (302) and 5 (338), and y
    // 190 is the centre of row 0.
    EXPECT_EQ(lightning->getPosition(), pk::Vec2(320, 190));
    EXPECT_EQ(lightning->getLocalZOrder(), 100);
    // No cell was cleared, so touch stays open; a strike that does remove cells locks it, as the
    // next test shows.
    EXPECT_FALSE(touchLocked());
    frames(6);
    EXPECT_EQ(effects_->getChildrenCount(), 0u) << "the lightning plays once and goes";
}

TEST_F(Thunder, TwoRowItemWithAOneRowStackClearsItAndTheRowAbove) {
    fillRow(0, 3);
    ComBoardManager::onItemThunderActivate(THUNDER2);
    EXPECT_EQ(cellCount(), 0);
    // One bolt is shown for each struck row, the empty row above included, but the sound plays
    // once for the whole strike.
    EXPECT_EQ(effects_->getChildrenCount(), 2u);
    EXPECT_EQ(timesPlayed(THUNDER_SOUND), 1);
    EXPECT_TRUE(touchLocked());
    // Fifteen frames are 0.25 s, by which time touch must be open again.
    frames(15);
    EXPECT_FALSE(touchLocked());
}

TEST_F(Thunder, TwoRowItemOnAnEmptyBoardBehavesLikeAOneRowItem) {
    ComBoardManager::onItemThunderActivate(THUNDER2);
    // With no row holding cells there is no second bolt, while a stack of just one row already
    // gives two.
    EXPECT_EQ(effects_->getChildrenCount(), 1u);
    EXPECT_EQ(timesPlayed(THUNDER_SOUND), 1);
}

// Whatever rows are drawn, the strike removes whole rows and the rest closes up in order.
TEST_F(Thunder, StrikesRemoveWholeRowsAndTheStackClosesUp) {
    struct Case {
        eThunderType type;
        size_t rowsGone;
    } cases[] = {{THUNDER1, 1}, {THUNDER2, 2}};
    for (const auto& c : cases) {
        for (unsigned seed = 1; seed <= 8; ++seed) {
            ComBoardManager::resetBoards(22, 10);
            // Every row has nine cells and a gap that shifts by one column from row to row, so
            // none is full and only the strike can remove any. Resetting first gives each seed the
            // same starting height.
            for (int row = 0; row < 21; ++row) fillRow(row, row % 10);
            auto before = stack();
            pk::cSrand(seed);
            ComBoardManager::onItemThunderActivate(c.type);
            auto after = stack();
            ASSERT_EQ(after.size(), before.size() - c.rowsGone) << "seed " << seed;
            // Walks the old rows upwards and moves on in the new stack at each match. If A, B, C
            // becomes A, C, the walk matches A, passes over B and matches C, so `next` reaches 2;
            // rows out of order would leave it short.
            size_t next = 0;
            for (const auto& row : before)
                if (next < after.size() && row == after[next]) ++next;
            EXPECT_EQ(next, after.size()) << "remaining rows keep their order, seed " << seed;
        }
    }
}

TEST_F(Thunder, NoLightningWithoutEffectNodeOrAnimationButTheRowStillGoes) {
    // The cache is shared, but SetUp adds the animation again before the next test.
    pk::AnimationCache::getInstance()->removeAnimation("thunder");
    for (int row = 0; row < 22; ++row) fillRow(row, 1);
    ComBoardManager::onItemThunderActivate(THUNDER1);
    EXPECT_EQ(effects_->getChildrenCount(), 0u);
    EXPECT_EQ(cellCount(), 21 * 9) << "with every row holding cells, the struck row has some";
    ComBoardManager::resetBoards(22, 10);
    for (int row = 0; row < 22; ++row) fillRow(row, 1);
    ComBoardManager::EffectNode = nullptr;
    ComBoardManager::onItemThunderActivate(THUNDER1);
    EXPECT_EQ(cellCount(), 21 * 9);
}

TEST_F(Thunder, UnknownTypeDoesNothing) {
    fillRow(0, 1);
    ComBoardManager::onItemThunderActivate(eThunderType(7));
    EXPECT_EQ(cellCount(), 9);
    EXPECT_TRUE(played().empty());
}

// A landing's clear fires each thunder block in the row on its own, half a second later; the
// thunder's own clear fires nothing further.
TEST_F(Thunder, TwoThunderBlocksInAClearedRowStrikeTwiceHalfASecondLater) {
    // Rows for the later strikes to hit. Their gaps lie in different columns, so none of them is
    // full when row 0 is cleared.
    for (int row = 1; row < 8; ++row) fillRow(row, row);
    putThunderCell(2, 0, THUNDER1);
    putThunderCell(7, 0, THUNDER1);
    for (int column = 0; column < 10; ++column)
        if (column != 2 && column != 7) putCell(column, 0);

    EXPECT_EQ(ComBoardManager::deleteFullRows(), 1);
    EXPECT_EQ(timesPlayed(THUNDER_SOUND), 2) << "both items show they are used up";
    // The strikes are due half a second after the clear: nothing at frame 29, both at frame 30.
    // Their two sounds join the two from the used-up items to make four.
    frames(29);
    EXPECT_EQ(effects_->getChildrenCount(), 0u);
    frames(1);
    EXPECT_EQ(effects_->getChildrenCount(), 2u);
    EXPECT_EQ(timesPlayed(THUNDER_SOUND), 4);
    frames(120);
    EXPECT_EQ(timesPlayed(THUNDER_SOUND), 4);
}

TEST_F(Thunder, ThunderCaughtInAThunderClearOnlyShowsItsEffect) {
    fillRow(0, 5);
    putThunderCell(5, 0, THUNDER2);
    // Called with 1 as its second argument, the clear sets off no strike, so the block in the row
    // just sounds once as it is used up. The 60 frames after it are twice the usual delay.
    ComBoardManager::doClearRow(0, 1);
    EXPECT_EQ(timesPlayed(THUNDER_SOUND), 1);
    frames(60);
    EXPECT_EQ(timesPlayed(THUNDER_SOUND), 1);
    EXPECT_EQ(effects_->getChildrenCount(), 0u);
}

TEST_F(Thunder, PieceCarriesItsItemsOntoTheBoard) {
    fillRow(0, 4);
    ComGroup* piece = addPiece({kShapeI, kAnchorI, GROUP_I, true, {{THUNDER1, 0}}}, 4, 5);
    // The row clear takes this block off the board; the reference keeps it alive so its missing
    // overlay can be checked.
    pk::RefPtr<pk::Sprite> carrier = piece->getBlocks()[0];
    piece->doMoveBottom();
    EXPECT_EQ(counter_->events, std::vector<std::string>{"countUpLine 1"});
    EXPECT_FALSE(carrier->getChildByName("thunder"));
    frames(30);
    EXPECT_EQ(effects_->getChildrenCount(), 1u);
}

} // namespace
