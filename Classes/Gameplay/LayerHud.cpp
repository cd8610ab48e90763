#include "Gameplay/LayerHud.h"

#include "App/GameManager.h"

LayerHud* LayerHud::instance_ = nullptr;

LayerHud* LayerHud::getInstance() {
    if (!instance_) {
        instance_ = pk::createObject<LayerHud>();
        instance_->retain();
    }
    return instance_;
}

void LayerHud::setSoftLabelValue(int value) {
    if (value == 0) return;
    bool levelUp = false;
    GameManager::getInstance()->addScore(1, 0, levelUp);
}
