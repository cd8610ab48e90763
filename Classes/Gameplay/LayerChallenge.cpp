#include "Gameplay/LayerChallenge.h"

#include "Core/GameManager.h"
#include "Components/ComCounter.h"
#include "Components/ComSpawner.h"

#include <pk/render/SpriteFrame.h>
#include <pk/render/Texture.h>

#include <algorithm>

namespace {

// The first frame of the "thunder" animation (AnimatePacker, "eff_thunder.xml").
constexpr const char* STRIKE_FRAME = "eff_thunder_01.png";

} // namespace

LayerChallenge* LayerChallenge::create() { return pk::createObject<LayerChallenge>(); }

void LayerChallenge::initNodes() {
    LayerMainGameplay::initNodes();
    addFirstLevelShapes();
    counter_->setChallengeEvent(this);
    // Only this mode strikes with thunder: its sheet is made ready now, long before the first strike.
    if (const pk::SpriteFrame* strike = pk::SpriteFrameCache::getInstance()->getSpriteFrameByName(STRIKE_FRAME)) {
        pk::TextureCache::getInstance()->prefetch(*strike->getTexture());
    }
}

void LayerChallenge::onLevelUp() {
    const int level = GameManager::getInstance()->getLevel();
    for (int type = GROUP_O; type < GROUP_NONE; ++type) {
        const auto shape = static_cast<GROUP_TYPE>(type);
        if (joiningLevel(shape) == level) spawner_->addTypeToPool(shape);
    }
    LayerMainGameplay::onLevelUp();
}

void LayerChallenge::onItemThunder1() { spawner_->addThunder(THUNDER1); }

void LayerChallenge::onItemThunder2() { spawner_->addThunder(THUNDER2); }

void LayerChallenge::loadSaveData(const ModeSave& save, eGameMode mode) {
    if (save.canContinue) {
        GameManager* game = GameManager::getInstance();
        HeldPiece held = game->getHeldPiece();
        held.thunders.clear();
        // A count from outside the file's checks must neither wrap nor grow without end.
        auto append = [&held](int32_t count, eThunderType type) {
            held.thunders.insert(held.thunders.end(), size_t(std::clamp(count, 0, ModeSave::MAX_THUNDERS)),
                                 ThunderInfo{type, 0});
        };
        append(save.holdThunders1, THUNDER1);
        append(save.holdThunders2, THUNDER2);
        game->setHeldPiece(held);
    }
    LayerMainGameplay::loadSaveData(save, mode);
}
