// The challenge layer: the shapes that join the pool at each level, also after a continued game,
// the two thunder items riding on the next piece, and the held piece's thunders restored in order.

#include "game/Gameplay/GameplayFixture.h"

#include "Components/ComCounter.h"
#include "Components/ComGroup.h"
#include "Components/ComSpawner.h"
#include "Gameplay/LayerChallenge.h"
#include "Lib/AnimatePacker.h"

#include <pk/audio/AudioEngine.h>
#include <pk/backend/DecodeAhead.h>
#include <pk/render/Texture.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Pool = std::vector<GROUP_TYPE>;
const Pool CLASSIC_SHAPES = {GROUP_O, GROUP_I, GROUP_T, GROUP_L, GROUP_J, GROUP_S, GROUP_Z};

GameManager& gm() { return *GameManager::getInstance(); }

Pool plus(Pool pool, const Pool& more) {
    pool.insert(pool.end(), more.begin(), more.end());
    return pool;
}

} // namespace

class ChallengeModeTest : public GameplayFixture {
protected:
    void levelUpTo(int level) {
        gm().setLevel(level);
        layer_->onLevelUp();
    }
    const Pool& pool() const { return layer_->getSpawner()->getTypePool(); }
};

TEST_F(ChallengeModeTest, EachLevelAddsItsShapesOnceAfterTheClassicSeven) {
    build<LayerChallenge>(MODE_CHALLENGE);
    EXPECT_EQ(pool(), CLASSIC_SHAPES);
    struct Step {
        int level;
        Pool added;
    };
    Pool expected = CLASSIC_SHAPES;
    for (const Step& step : {Step{2, {GROUP_PLUS, GROUP_V}}, Step{3, {}}, Step{4, {GROUP_S1, GROUP_Z1}}, Step{5, {}},
                             Step{6, {GROUP_U}}, Step{7, {GROUP_Q}}, Step{8, {GROUP_H}}, Step{9, {}}, Step{12, {}}}) {
        levelUpTo(step.level);
        expected = plus(expected, step.added);
        EXPECT_EQ(pool(), expected) << "level " << step.level;
    }
    // Each level-up still shows its banner.
    EXPECT_EQ(spritesOf(effects_, "lv_up.png").size(), 9u);
}

TEST_F(ChallengeModeTest, AContinuedGameStartsWithTheClassicSevenAndAddsOnlyTheNextLevelsShapes) {
    build<LayerChallenge>(MODE_CHALLENGE);
    ModeSave save;
    save.canContinue = true;
    save.level = 5;
    layer_->loadSaveData(save, MODE_CHALLENGE);
    EXPECT_EQ(gm().getLevel(), 5);
    EXPECT_EQ(pool(), CLASSIC_SHAPES);
    levelUpTo(6);
    EXPECT_EQ(pool(), plus(CLASSIC_SHAPES, {GROUP_U}));
}

TEST_F(ChallengeModeTest, BothThundersEarnedOnOneLandingRideOnTheNextPiece) {
    build<LayerChallenge>(MODE_CHALLENGE);
    runIntoPlay();
    ComSpawner* spawner = layer_->getSpawner();
    ComCounter* counter = layer_->getCounter();
    // A double clear earns a one-row item; the second clear in a row also makes the combo of two.
    counter->countUpLine(2);
    EXPECT_EQ(spawner->getPendingThunders(), (std::vector<ThunderInfo>{{THUNDER1, 0}}));
    pk::AudioEngine::clearRecordedCalls();
    counter->countUpLine(3);
    const std::vector<ThunderInfo> earned = {{THUNDER1, 0}, {THUNDER2, 0}, {THUNDER1, 0}};
    EXPECT_EQ(spawner->getPendingThunders(), earned);
    EXPECT_EQ(timesPlayed("sounds/thunder_appear.mp3"), 2);

    spawner->SpawnNext();
    EXPECT_TRUE(spawner->getPendingThunders().empty());
    const ComGroup* piece = ComSpawner::pieceOf(spawner->getCurrentNode());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getThunders(), earned);
}

TEST_F(ChallengeModeTest, TheHeldPiecesThundersComeBackOneRowItemsFirst) {
    struct Case {
        const char* what;
        bool canContinue;
        int32_t ones, twos;
        std::vector<ThunderInfo> restored;
    };
    const std::vector<ThunderInfo> before = {{THUNDER2, 3}};
    const Case cases[] = {
        {"two and one", true, 2, 1, {{THUNDER1, 0}, {THUNDER1, 0}, {THUNDER2, 0}}},
        {"none", true, 0, 0, {}},
        // Only the file's checks keep counts in range; a record from elsewhere must not wrap.
        {"negative", true, -3, 1, {{THUNDER2, 0}}},
        {"a game that cannot continue", false, 2, 1, before},
    };
    for (const Case& c : cases) {
        build<LayerChallenge>(MODE_CHALLENGE);
        HeldPiece held;
        held.thunders = before;
        gm().setHeldPiece(held);
        ModeSave save;
        save.canContinue = c.canContinue;
        save.holdType = GROUP_L;
        save.holdColor = COLOR_GREEN;
        save.holdThunders1 = c.ones;
        save.holdThunders2 = c.twos;
        layer_->loadSaveData(save, MODE_CHALLENGE);
        EXPECT_EQ(gm().getHeldPiece().thunders, c.restored) << c.what;
        if (c.canContinue) {
            // The rest of the held piece, and the hold slot through "loadsetting".
            EXPECT_EQ(gm().getHeldPiece().type, GROUP_L) << c.what;
            EXPECT_EQ(layer_->getSpawner()->getGHoldRightInfo().thunders, c.restored) << c.what;
        }
        pk::Director::getInstance()->reset();
    }
}

// Sheets are decoded once something shows them; the strike animation first shows when a thunder
// row clears, so the challenge screen asks for its sheet as it is built.
TEST_F(ChallengeModeTest, TheStrikeSheetIsAskedForWhenTheScreenIsBuilt) {
    AnimatePacker::getInstance()->loadAnimations("eff_thunder.xml");
    build<LayerChallenge>(MODE_CHALLENGE);
    std::vector<std::string> asked;
    pk::setDecodeAhead([&asked](const pk::Texture& texture) { asked.push_back(texture.getPath()); });
    pk::setDecodeAhead({});
    const bool strikeSheet = std::any_of(asked.begin(), asked.end(), [](const std::string& path) {
        return path.size() >= 15 && path.compare(path.size() - 15, 15, "eff_thunder.png") == 0;
    });
    EXPECT_TRUE(strikeSheet);
}
