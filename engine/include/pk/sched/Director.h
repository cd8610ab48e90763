#pragma once
// The director: owns the running scene, replaces it (directly or through a fade), knows the
// window (design units) and the frame (pixels), and runs one frame when the backend asks.
//
// One frame, in this order: the backend has already delivered pending input; then
//   1. actions step, 2. per-frame updates (nodes, then their components), 3. interval call-backs,
//   4. a pending scene replacement or transition step, 5. the autorelease pool drains.
// Drawing is separate (buildDrawList) and only when a backend wants a picture.

#include <pk/base/Types.h>

namespace pk {

class DrawList;
class EventDispatcher;
class Scene;
class Scheduler;

/// How the design resolution maps onto the frame.
enum class ResolutionPolicy {
    /// The design height always fills the frame; the visible width follows the aspect ratio.
    FixedHeight,
};

class Director {
public:
    static Director* getInstance();

    // ── scenes ──
    /// Makes the first scene. With a scene already running it behaves as replaceScene.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the end of the current frame.
    void replaceScene(Scene* scene);
    /// Fades the running scene to black over half the duration, then the new one in; input is
    /// ignored until the transition ends.
    void replaceSceneWithFade(Scene* scene, float duration);
    Scene* getRunningScene() const;
    bool isInTransition() const;

    // ── resolution ──
    /// The frame in pixels, set by the backend before launch.
    void setFrameSize(const Size& pixels);
    Size getFrameSize() const;
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const;
    /// The window in design units (for FixedHeight: design height, width from the aspect).
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    /// Pixels per design unit.
    float getContentScale() const;

    // ── the frame loop ──
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const;
    void setDisplayStats(bool on);
    /// Stopping makes runFrame do nothing until startAnimation.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const;
    /// Runs one frame of dt seconds (see the order above). Does nothing while stopped.
    void runFrame(float dt);
    /// Total seconds run by runFrame since start-up.
    double getTotalTime() const;
    unsigned long getTotalFrames() const;
    /// Walks the running scene (and a transition's overlay) into the draw list.
    void buildDrawList(DrawList& list) const;

    Scheduler* getScheduler() const;
    EventDispatcher* getEventDispatcher() const;

    /// Drops the running scene and every pending state (tests start each case clean).
    void reset();

private:
    Director();
    struct State;
    State* state_;
};

} // namespace pk
