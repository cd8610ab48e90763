/*
 * Puts one or two overlay sprites on the owner block when it enters, then ends the item in two
 * independent steps. ActivateEffect swaps the marks for a short burst, while OnItemActivated
 * queues a delayed call into ComBoardManager. The block is looked up through getOwner each time,
 * and without one there is nothing to mark or strike.
 */
#include "Components/ComThunder.h"

#include "Components/ComBoardManager.h"
#include "Core/GameManager.h"

#include <pk/actions/Actions.h>
#include <pk/actions/Composite.h>
#include <pk/actions/Ease.h>
#include <pk/scene/Sprite.h>

namespace {

const char* const OVERLAY_FRAME = "block_thunder.png";
const char* const OVERLAY_NAMES[] = {"thunder", "thunder2"};
constexpr float STRIKE_DELAY = 0.5f;

void addOverlay(pk::Node* block, const char* name) {
    // The child's name doubles as the sign that this mark is present, so entering again adds no
    // second sprite.
    if (block->getChildByName(name)) return;
    pk::Sprite* overlay = pk::Sprite::createWithSpriteFrameName(OVERLAY_FRAME);
    if (!overlay) return;
    overlay->setAnchorPoint(pk::Vec2(0, 0));
    overlay->setPosition(0, 0);
    block->addChild(overlay, 2, name);
}

} // namespace

ComThunder* ComThunder::create(eThunderType type) { return pk::createObject<ComThunder>(type); }

bool ComThunder::init(eThunderType type) {
    type_ = type;
    setName(ComponentNames.at(COMTHUNDER));
    return true;
}

void ComThunder::onEnter() {
    pk::Node* block = getOwner();
    if (!block) return;
    addOverlay(block, OVERLAY_NAMES[0]);
    if (type_ == THUNDER2) addOverlay(block, OVERLAY_NAMES[1]);
}

void ComThunder::ActivateEffect() {
    GameManager::getInstance()->playEffect("sounds/thunder_clear.mp3");
    pk::Node* block = getOwner();
    if (!block) return;
    for (const char* name : OVERLAY_NAMES) block->removeChildByName(name);
    pk::Node* parent = block->getParent();
    pk::Sprite* burst = pk::Sprite::createWithSpriteFrameName(OVERLAY_FRAME);
    if (!parent || !burst) return;
    burst->setScale(0.5f);
    // The burst becomes a sibling of the block, so the block's position fits unchanged and the
    // burst does not depend on the block staying.
    burst->setPosition(block->getPosition());
    burst->runAction(pk::Spawn::create({pk::Ease::create(pk::ScaleTo::create(1, 2), pk::EaseCurve::ExponentialOut),
                                        pk::Ease::create(pk::FadeOut::create(1), pk::EaseCurve::ExponentialOut)}));
    // The delay matches the one-second scale and fade, so the sprite goes once it is invisible.
    burst->runAction(pk::Sequence::create({pk::Delay::create(1), pk::RemoveSelf::create()}));
    parent->addChild(burst, 2);
}

void ComThunder::OnItemActivated() {
    pk::Node* block = getOwner();
    if (!block) return;
    // The callback holds a copy of the type rather than this component, which may be gone when it
    // runs.
    eThunderType type = type_;
    block->runAction(pk::Sequence::create({pk::Delay::create(STRIKE_DELAY), pk::CallBack::create([type] {
                                               ComBoardManager::onItemThunderActivate(type);
                                           })}));
}
