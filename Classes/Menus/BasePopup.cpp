/*
 * Runs a modal popup through its two states, with listener_ as the mark: set means shown, null
 * means hidden. Show enters the popup in the shared list, takes over the touches and scales the
 * content in; Hide takes all of that back. A touch arrives in onTouchBegan, which measures it
 * against the content's children and may call Hide. A subclass therefore has to put its pictures
 * and buttons under the content node, or touches on them count as outside.
 */
#include "Menus/BasePopup.h"

#include "Core/GameManager.h"

#include <pk/actions/Actions.h>
#include <pk/actions/Composite.h>
#include <pk/actions/Ease.h>
#include <pk/events/EventDispatcher.h>
#include <pk/scene/Menu.h>
#include <pk/sched/Director.h>

#include <algorithm>

// The shared list holds bare pointers, so a popup destroyed while shown must take itself out.
BasePopup::~BasePopup() { forgetShown(); }

void BasePopup::forgetShown() { shown_.erase(std::remove(shown_.begin(), shown_.end(), this), shown_.end()); }

bool BasePopup::init() {
    if (!pk::Layer::init()) return false;
    dim_ = pk::LayerColor::create(pk::Color4B{0, 0, 0, DIM_OPACITY});
    if (!dim_) return false;
    addChild(dim_);
    content_ = pk::Node::create();
    content_->setPosition(pk::Vec2(0, 0));
    addChild(content_);
    setVisible(false);
    return true;
}

void BasePopup::SwallowTouchListener() {
    // Must be tested before listener_ is set below, or the popup would never enter the list.
    if (!listener_) shown_.push_back(this);
    listener_ = pk::TouchListener::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](pk::Touch* touch) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](pk::Touch* touch) { onTouchMoved(touch); };
    listener_->onTouchEnded = [this](pk::Touch* touch) { onTouchEnded(touch); };
    pk::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void BasePopup::Show() {
    if (isShown()) return;
    ++shownOrHidden_;
    GameManager::getInstance()->playEffect(POPUP_SOUND);
    SwallowTouchListener();
    // A Hide during the opening leaves the content partly scaled, so each opening starts again
    // from 0.
    content_->setScale(0);
    content_->setVisible(true);
    setVisible(true);
    dim_->setVisible(true);
    pk::Action* opening = content_->runAction(pk::Sequence::create({
        pk::Ease::create(pk::ScaleTo::create(OPEN_SECONDS, 1.0f), pk::EaseCurve::ExponentialOut),
        pk::CallBack::create([this] { todoAfterShow(); }),
    }));
    // Tagging the whole sequence lets Hide drop the callback together with the scaling.
    if (opening) opening->setTag(OPENING_ACTION_TAG);
}

void BasePopup::Hide() {
    ++shownOrHidden_;
    dim_->setVisible(false);
    setVisible(false);
    content_->setVisible(false);
    content_->stopAllActionsByTag(OPENING_ACTION_TAG);
    if (listener_) pk::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    listener_.reset();
    forgetShown();
}

bool BasePopup::onTouchBegan(pk::Touch* touch) {
    if (closeType_ == CLOSE_BY_BUTTONS_ONLY) return true;
    if (contentContains(touch->getLocation())) return true;
    Hide();
    return true;
}

namespace {

// A menu is a full-window layer: only its items are on screen.
bool holdsPoint(const pk::Node* node, const pk::Vec2& scenePoint) {
    if (!node->isVisible()) return false;
    if (dynamic_cast<const pk::Menu*>(node)) {
        // Going item by item makes a point between two buttons count as outside.
        for (const pk::Node* item : node->getChildren())
            if (holdsPoint(item, scenePoint)) return true;
        return false;
    }
    const pk::Node* parent = node->getParent();
    // A bounding box is given in the parent's coordinates, so the point is converted to the
    // parent's space, not the node's own.
    return node->getBoundingBox().containsPoint(parent->convertToNodeSpace(scenePoint));
}

} // namespace

// The content node itself has no size: what it holds is what the player sees as the popup.
bool BasePopup::contentContains(const pk::Vec2& scenePoint) const {
    for (const pk::Node* child : content_->getChildren())
        if (holdsPoint(child, scenePoint)) return true;
    return false;
}
