#pragma once
// The stock actions: move, scale, rotate, fade, blink, delay, call-back, remove self, show/hide.
// `create` returns an autoreleased action or null; running it on a node hands it to the node.
// The "to" actions start from whatever the target shows when they start.
//
// Contents: MoveTo, MoveBy · ScaleTo · RotateTo, RotateBy · FadeTo, FadeIn, FadeOut · Blink ·
//           Delay · CallBack · RemoveSelf · Show, Hide

#include <pk/actions/Action.h>
#include <pk/base/Types.h>

#include <functional>

namespace pk {

class MoveTo : public IntervalAction {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    MoveTo* clone() const override;
    Action* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 start_, end_;
};

class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_, delta_;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    Action* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class RotateTo : public IntervalAction {
public:
    /// Turns the shortest way to the given angle (degrees, clockwise positive) and ends exactly on it.
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    RotateTo* clone() const override;
    Action* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float end_ = 0, start_ = 0, delta_ = 0;
};

class RotateBy : public IntervalAction {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float start_ = 0, delta_ = 0;
};

/// Fades from the current opacity; eased values are rounded and kept within 0…255.
class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    Action* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t start_ = 0, end_ = 255;
};

/// Fades to 255 from the current opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    Action* reverse() const override;
};

/// Fades to 0 from the current opacity.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    Action* reverse() const override;
};

/// Toggles visibility `times` times over the duration (each blink spends its first half
/// toggled); restores the starting visibility at the end, and when stopped early.
class Blink : public IntervalAction {
public:
    static Blink* create(float duration, int times);
    bool init(float duration, int times);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    int times_ = 1;
    bool startVisible_ = true;
};

/// Waits.
class Delay : public IntervalAction {
public:
    static Delay* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    Delay* clone() const override;
    Delay* reverse() const override;
    void update(float) override {}
};

/// Calls a function once. The function may remove the target, or stop this very action.
class CallBack : public InstantAction {
public:
    static CallBack* create(std::function<void()> function);
    bool init(std::function<void()> function);
    CallBack* clone() const override;
    Action* reverse() const override { return clone(); }
    void update(float t) override;

private:
    std::function<void()> function_;
};

/// Removes the target from its parent with clean-up, which stops every action of the target,
/// so parts of a sequence after it do not run.
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    RemoveSelf* clone() const override;
    Action* reverse() const override { return nullptr; }
    void update(float t) override;
};

class Show : public InstantAction {
public:
    static Show* create();
    bool init() { return true; }
    Show* clone() const override;
    Action* reverse() const override;
    void update(float t) override;
};

class Hide : public InstantAction {
public:
    static Hide* create();
    bool init() { return true; }
    Hide* clone() const override;
    Action* reverse() const override;
    void update(float t) override;
};

} // namespace pk
