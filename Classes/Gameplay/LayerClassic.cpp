/*
 * Sets up the shared layer first, because that creates the counter it registers with, and records
 * the classic loss before the shared game-over steps run.
 */
#include "Gameplay/LayerClassic.h"

#include "Components/ComCounter.h"
#include "Persistence/UserData.h"

LayerClassic* LayerClassic::create() { return pk::createObject<LayerClassic>(); }

void LayerClassic::initNodes() {
    LayerMainGameplay::initNodes();
    addFirstLevelShapes();
    counter_->setClassicEvent(this);
}

void LayerClassic::onGameOver(pk::Ref* sender) {
    UserData::getInstance()->getArchievement().loseGameClassic();
    LayerMainGameplay::onGameOver(sender);
}
