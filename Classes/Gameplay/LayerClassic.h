#pragma once
// The classic mode: the seven classic shapes and nothing added to play; a lost game earns its
// achievement before the banner shows.

#include "Gameplay/LayerMainGameplay.h"

class LayerClassic : public LayerMainGameplay, public evtClassic {
public:
    static LayerClassic* create();

    void initNodes() override;
    void onGameOver(pk::Ref* sender) override;
};
