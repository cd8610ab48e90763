#pragma once
// Touch gestures and gravity for the falling piece, on the piece's own node: a horizontal drag
// steps one column per 36 points, a tap rotates, a vertical drag soft-drops, a quick vertical
// flick hard-drops; every frame the gravity timer moves the piece one row down when its falling
// time, which follows the level, has passed. Nothing moves while the game is over, paused or
// touch is locked.

#include <pk/base/Ref.h>
#include <pk/base/Types.h>
#include <pk/events/EventDispatcher.h>
#include <pk/scene/Component.h>

class ComCounter;
class ComGroup;

class ComSwipeDetect : public pk::Component {
public:
    /// What a move or a whole touch amounts to.
    enum Direction : int { NONE = 0, LEFT = 1, RIGHT = 2, DOWN = 3, DROPPED = 4 };

    static ComSwipeDetect* create();
    bool init() override;
    /// Listens to touches on the whole screen (not swallowed) and takes the level's falling time.
    void onEnter() override;
    /// Stops listening.
    void onExit() override;
    void update(float dt) override;

    bool onTouchBegan(pk::Touch* touch);
    void onTouchMoved(pk::Touch* touch);
    void onTouchEnded(pk::Touch* touch);

    /// Seconds per row at the game manager's level, from the tuning values.
    static float getFallingTime();
    /// The piece on the owner node, or null.
    ComGroup* getComGroup() const;
    /// Classifies the move from `q` to `p` against the anchor point; false when it is too short.
    bool checkSwipeDirection(const pk::Vec2& p, const pk::Vec2& q, int& direction) const;
    static float distanceBetweenPoints(const pk::Vec2& a, const pk::Vec2& b);

    void doSwipeLeft();
    void doSwipeRight();
    /// Rotates and restarts the row at the normal falling time.
    void doTab();
    /// One gravity step: a soft step while a soft drop runs under the finger, else a normal one.
    void doMoveDown();
    void doMoveBottom();
    /// The finger let go of a drop: the piece reports it and the counter's drop state ends.
    void doTouchRelease();

    int getDirection() const { return direction_; }
    bool isTouchActive() const { return touchActive_; }

private:
    static bool isBlocked();
    ComCounter* counter() const;
    void stepSideways(void (ComSwipeDetect::*step)(), const pk::Vec2& at);
    void startSoftDrop(const pk::Vec2& at);
    void flick();
    void endTouch();

    bool touchActive_ = false;
    float touchTime_ = 0;
    float gravityTimer_ = 0;
    float fallingTime_ = 0;
    pk::Vec2 startPoint_;
    pk::Vec2 endPoint_;
    pk::Vec2 stepPoint_;
    pk::Vec2 anchorPoint_;
    int direction_ = NONE;
    pk::RefPtr<pk::TouchListener> listener_;
};
