/*
 * Shows one of two pictures and turns a touch that begins and ends on the button into a click. The
 * touch listener is made in init but registered only while the node is in the running scene, from
 * onEnter to onExit. A touch passes from onTouchBegan through moves that switch pressed_ to
 * onTouchEnded, which decides about the click and calls activate.
 */
#include <pk/scene/Button.h>
#include <pk/sched/Director.h>

#include "WidgetPicture.h"

namespace pk {

Button* Button::create(const std::string& normal, const std::string& pressed) {
    return createObject<Button>(normal, pressed);
}

bool Button::init(const std::string& normal, const std::string& pressed) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    addWidgetPictures(this, normal, pressed, normalImage_, pressedImage_);

    listener_ = TouchListener::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
    // Sliding off the button releases it and sliding back presses it again, so only the place
    // where the finger lifts counts.
    listener_->onTouchMoved = [this](Touch* touch) { setPressed(hit(touch)); };
    listener_->onTouchEnded = [this](Touch* touch) { onTouchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch*) { setPressed(false); };
    return true;
}

Button::~Button() = default;

void Button::onEnter() {
    Node::onEnter();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Button::onExit() {
    // Leaving in the middle of a touch would otherwise bring the button back looking pressed, as
    // no end of that touch can arrive once the listener is gone.
    setPressed(false);
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    Node::onExit();
}

bool Button::hit(const Touch* touch) const {
    const Size& size = getContentSize();
    // The test runs in the button's own space, so its position, scale and rotation are already
    // accounted for.
    return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(touch->getLocation()));
}

void Button::setPressed(bool pressed) {
    pressed_ = pressed;
    showWidgetPressed(normalImage_, pressedImage_, pressed);
}

bool Button::onTouchBegan(Touch* touch) {
    if (!touchEnabled_ || !hit(touch)) return false;
    setPressed(true);
    return true;
}

void Button::onTouchEnded(Touch* touch) {
    // Worked out before setPressed(false) clears the flag it reads.
    const bool click = pressed_ && hit(touch);
    setPressed(false);
    if (click) activate();
}

void Button::activate() {
    // Checked again here because the button may have been disabled after the touch began.
    if (!touchEnabled_ || !click_) return;
    // The call-back may remove this button or replace its own call-back: both outlive the call.
    RefPtr<Button> keep(this);
    auto callback = click_;
    callback(this);
}

} // namespace pk
