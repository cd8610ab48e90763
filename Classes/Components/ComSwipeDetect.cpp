/*
 * Turns touch events and frame time into moves of the piece on the owner node. The touch handlers
 * measure the finger against remembered points and set direction_ and fallingTime_, while update
 * runs the gravity clock that reads them. Drop state is shared with the counter, reached through
 * the piece, so both are looked up afresh and may be null. Landing can remove the node during a
 * move, so the entry points that can land a piece hold a reference to the component first.
 */
#include "Components/ComSwipeDetect.h"

#include "Components/ComCounter.h"
#include "Components/ComGroup.h"
#include "Components/ComSpawner.h"
#include "Core/GameManager.h"
#include "Core/TuningValues.h"

#include <pk/base/Log.h>
#include <pk/sched/Director.h>

#include <cmath>

namespace {

constexpr float STEP_DISTANCE = 36;
constexpr float DROP_DISTANCE = 90;
constexpr float TAP_DISTANCE = 10;
constexpr float TAP_TIME = 0.15f;
constexpr float FLICK_TIME = 0.35f;
constexpr float SOFT_DROP_TIME = 0.1f;
// Frames of 1/60 s add up in single precision just short of whole tenths and seconds (sixty
// frames make 0.99999994 s); without this slack every step would come one frame late.
constexpr float TIME_SLACK = 1e-5f;

GameManager* game() { return GameManager::getInstance(); }

// With a limit of 1 s, a sum of 0.99999994 already counts as reached.
bool reached(float elapsed, float limit) { return elapsed + TIME_SLACK >= limit; }

bool within(float elapsed, float limit) { return elapsed <= limit + TIME_SLACK; }

} // namespace

ComSwipeDetect* ComSwipeDetect::create() { return pk::createObject<ComSwipeDetect>(); }

bool ComSwipeDetect::init() {
    setName(ComponentNames.at(COMSWIPEDETECT));
    return true;
}

void ComSwipeDetect::onEnter() {
    auto* events = pk::Director::getInstance()->getEventDispatcher();
    // Entering again without an exit would otherwise leave two listeners, and one drag would step
    // the piece twice.
    if (listener_) events->removeEventListener(listener_);
    listener_ = pk::TouchListener::create();
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](pk::Touch* touch) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](pk::Touch* touch) { onTouchMoved(touch); };
    listener_->onTouchEnded = [this](pk::Touch* touch) { onTouchEnded(touch); };
    // A touch the system takes away must not leave a drop running under no finger.
    listener_->onTouchCancelled = [this](pk::Touch*) {
        endTouch();
        doTouchRelease();
    };
    events->addEventListenerWithSceneGraphPriority(listener_, getOwner());
    fallingTime_ = getFallingTime();
}

void ComSwipeDetect::onExit() {
    if (listener_) pk::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    listener_.reset();
}

bool ComSwipeDetect::isBlocked() { return game()->isGameOver() || game()->isTouchLocked() || game()->isPaused(); }

ComGroup* ComSwipeDetect::getComGroup() const { return ComSpawner::pieceOf(getOwner()); }

ComCounter* ComSwipeDetect::counter() const {
    ComGroup* piece = getComGroup();
    return piece ? piece->getComCounter() : nullptr;
}

float ComSwipeDetect::distanceBetweenPoints(const pk::Vec2& a, const pk::Vec2& b) { return a.distance(b); }

// A move is horizontal when x outweighs y either since `q` or since the anchor, so a soft drop,
// which drags the anchor along, can still turn sideways. From q (100, 100) to p (140, 110), dx is
// 40 and the result is RIGHT; at p (130, 110) it is too short and `direction` stays untouched. The
// vertical test ignores the sign of dy.
bool ComSwipeDetect::checkSwipeDirection(const pk::Vec2& p, const pk::Vec2& q, int& direction) const {
    const float dx = p.x - q.x, dy = p.y - q.y;
    const bool horizontal =
        std::fabs(dx) > std::fabs(dy) || std::fabs(p.x - anchorPoint_.x) > std::fabs(p.y - anchorPoint_.y);
    if (horizontal) {
        if (dx >= STEP_DISTANCE) direction = RIGHT;
        else if (-dx >= STEP_DISTANCE) direction = LEFT;
        else return false;
        return true;
    }
    if (std::fabs(dy) < DROP_DISTANCE) return false;
    direction = DOWN;
    return true;
}

bool ComSwipeDetect::onTouchBegan(pk::Touch* touch) {
    if (isBlocked()) return false;
    // The three points part ways later: the start stays for the tap test, the step point follows
    // sideways steps and the anchor follows the soft drop.
    startPoint_ = stepPoint_ = anchorPoint_ = touch->getLocation();
    // Each touch is its own gesture: a soft drop of the last one must not make this one a flick.
    direction_ = NONE;
    touchActive_ = true;
    touchTime_ = 0;
    if (ComCounter* c = counter()) c->setSoftDistance(0);
    return true;
}

void ComSwipeDetect::onTouchMoved(pk::Touch* touch) {
    if (isBlocked()) return;
    const pk::Vec2 at = touch->getLocation();
    int direction = NONE;
    const bool moved = checkSwipeDirection(at, stepPoint_, direction);
    if (moved && direction == RIGHT) {
        stepSideways(&ComSwipeDetect::doSwipeRight, at);
    } else if (moved && direction == LEFT) {
        stepSideways(&ComSwipeDetect::doSwipeLeft, at);
    } else if (moved || direction_ == DOWN) {
        // Once started, the soft drop keeps running through the finger's small moves.
        startSoftDrop(at);
    }
}

// Each call moves one column and makes the finger's position the new origin, so a single jump of
// 80 points still gives one step. It also ends a running soft drop.
void ComSwipeDetect::stepSideways(void (ComSwipeDetect::*step)(), const pk::Vec2& at) {
    // The tap and flick limits are measured from the last sideways step, not from the first
    // contact.
    touchTime_ = 0;
    (this->*step)();
    direction_ = NONE;
    stepPoint_ = at;
    if (ComCounter* c = counter()) {
        c->setIsSoftDrop(false);
        c->setSoftDistance(0);
    }
}

void ComSwipeDetect::startSoftDrop(const pk::Vec2& at) {
    direction_ = DOWN;
    anchorPoint_ = at;
    // gravityTimer_ is kept, so a row that has already waited 0.1 s falls on the next unblocked
    // update.
    fallingTime_ = SOFT_DROP_TIME;
    if (ComCounter* c = counter()) c->setIsSoftDrop(true);
}

void ComSwipeDetect::onTouchEnded(pk::Touch* touch) {
    pk::log("cpp ComSwipeDetect::onTouchEnded");
    // A flick lands the piece, which removes this component's node.
    pk::RefPtr<ComSwipeDetect> keepAlive(this);
    if (game()->isGameOver() || game()->isTouchLocked()) {
        // The gesture is not acted on, but the finger is gone: a soft drop must not outlive it.
        endTouch();
        return;
    }
    if (game()->isPaused()) {
        endTouch();
        doTouchRelease();
        return;
    }
    endPoint_ = touch->getLocation();
    // Copied before the actions below, since endTouch clears the timer.
    const float held = touchTime_;
    int direction = NONE;
    if (within(held, TAP_TIME) && distanceBetweenPoints(startPoint_, endPoint_) <= TAP_DISTANCE) {
        doTab();
    } else if (checkSwipeDirection(startPoint_, endPoint_, direction)) {
        // The points are passed start first, which mirrors left and right, but only DOWN is used
        // here. A flick also needs a soft drop to have begun during the moves; a slower drag, or a
        // sideways one, is a plain release.
        if (direction == DOWN && within(held, FLICK_TIME) && direction_ == DOWN) flick();
        else doTouchRelease();
    }
    endTouch();
}

void ComSwipeDetect::flick() {
    // The soft-drop state is cleared before the hard drop, so the landing does not run with it
    // still set.
    if (ComCounter* c = counter()) {
        c->setIsSoftDrop(false);
        c->setSoftDistance(0);
    }
    doMoveBottom();
    gravityTimer_ = 0;
}

void ComSwipeDetect::endTouch() {
    touchActive_ = false;
    touchTime_ = 0;
}

void ComSwipeDetect::update(float dt) {
    // Returning before the timers means blocked time counts neither towards the next row nor
    // towards a tap.
    if (isBlocked()) return;
    pk::RefPtr<ComSwipeDetect> keepAlive(this);
    if (touchActive_) touchTime_ += dt;
    gravityTimer_ += dt;
    if (reached(gravityTimer_, fallingTime_)) {
        doMoveDown();
        // The excess is discarded rather than carried over, so a long frame moves the piece one
        // row at most.
        gravityTimer_ = 0;
    }
}

// Speed grows linearly from base at level 1 to most at level 1 + levels, then stays there. With
// base 1, most 11, levels 10 and seconds 1, level 6 has speed 6 and a row takes 1/6 s; at level 1
// the result is simply seconds.
float ComSwipeDetect::getFallingTime() {
    const float base = GameManager::getConfigNum(tuning::VALUE_DEFAULTSPEED);
    const float most = GameManager::getConfigNum(tuning::VALUE_MAXSPEED);
    const float levels = GameManager::getConfigNum(tuning::VALUE_LEVELSPEED);
    const float seconds = GameManager::getConfigNum(tuning::VALUE_DEFAULTTIME);
    float speed = base + (most - base) / levels * float(game()->getLevel() - 1);
    if (speed > most) speed = most;
    return base * seconds / speed;
}

void ComSwipeDetect::doSwipeLeft() {
    if (ComGroup* piece = getComGroup()) piece->doMoveLeft();
}

void ComSwipeDetect::doSwipeRight() {
    if (ComGroup* piece = getComGroup()) piece->doMoveRight();
}

void ComSwipeDetect::doTab() {
    ComGroup* piece = getComGroup();
    if (!piece) return;
    piece->doRotate();
    fallingTime_ = getFallingTime();
}

void ComSwipeDetect::doMoveDown() {
    ComGroup* piece = getComGroup();
    if (!piece) return;
    ComCounter* c = counter();
    // direction_ can still be DOWN after the finger lifts, so the active touch is checked as well.
    // The soft branch leaves fallingTime_ alone, which keeps the short interval running.
    if (direction_ == DOWN && touchActive_ && c && c->getIsSoftDrop()) {
        piece->doMoveDown(true);
        return;
    }
    piece->doMoveDown(false);
    // Recomputed after each normal row, so a new level takes effect and the short interval of an
    // ended soft drop lasts one row at most.
    fallingTime_ = getFallingTime();
}

void ComSwipeDetect::doMoveBottom() {
    pk::log("cpp ComSwipeDetect::doMoveBottom");
    // Replaces DOWN, so small moves no longer count as a soft drop in progress.
    direction_ = DROPPED;
    fallingTime_ = getFallingTime();
    if (ComGroup* piece = getComGroup()) piece->doMoveBottom();
}

void ComSwipeDetect::doTouchRelease() {
    pk::log("cpp ComSwipeDetect::doTouchRelease");
    ComGroup* piece = getComGroup();
    ComCounter* c = counter();
    if (!piece || !c) return;
    // Must come before the resets, while the counter still holds the values of this drop.
    piece->doEndDrop();
    c->setIsSoftDrop(false);
    c->setSoftDistance(0);
    c->setIsHardDrop(false);
    c->setDropDistance(0);
}
