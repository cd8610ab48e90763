#pragma once
// Frame animations: a list of sprite frames with a delay per frame and a loop count, a global
// cache of them by name, and the action that plays one on a sprite.

#include <pk/actions/Action.h>

#include <string>
#include <vector>

namespace pk {

class SpriteFrame;

/// Retains its frames; null frames (ones that failed to load) are left out.
class Animation : public Ref {
public:
    /// A negative or non-finite delay counts as 0, zero loops as one.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);
    ~Animation() override;
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    unsigned getLoops() const { return loops_; }
    /// frames × delay × loops.
    float getDuration() const;

private:
    std::vector<SpriteFrame*> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
};

/// Animations by name, retained until removed; the cache lives as long as the program.
class AnimationCache {
public:
    static AnimationCache* getInstance();
    /// Replaces an animation of the same name; a null animation is refused with a log line.
    void addAnimation(Animation* animation, const std::string& name);
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAll();

private:
    AnimationCache();
    struct Impl;
    Impl* impl_;
};

/// Shows the animation's frames on the target sprite, each for its delay; a target that is no
/// sprite is left as it is. Retains the animation.
class Animate : public IntervalAction {
public:
    /// A null animation is a programming error (assertion) and gives null.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    Animate* clone() const override;
    Action* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_; }

private:
    RefPtr<Animation> animation_;
    int lastFrame_ = -1;
};

} // namespace pk
