#pragma once
// The director: owns the running scene, replaces it (directly or through a fade), knows the
// window (design units) and the frame (pixels), and runs one frame when the backend asks.
//
// One frame, in this order: the backend has already delivered pending input; then
//   1. actions step, 2. per-frame updates (nodes, then their components), 3. interval call-backs,
//   4. a pending scene replacement or transition step, 5. the autorelease pool drains.
// Drawing is separate (buildDrawList) and only when a backend wants a picture.
//
// Sections: scenes · resolution · the frame loop

#include <pk/base/Types.h>

namespace pk {

class DrawList;
class EventDispatcher;
class Scene;

/// How the design resolution maps onto the frame.
enum class ResolutionPolicy {
    /// The design height always fills the frame; the visible width follows the aspect ratio.
    FixedHeight,
};

class Director {
public:
    static Director* getInstance();

    // ── scenes ──
    /// Makes the first scene: it is retained and entered at once. With a scene already running
    /// (or one on its way) it behaves as replaceScene.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the end of the current frame (step 4): the old scene exits
    /// and is cleaned up, then the new one enters. A later request in the same frame wins;
    /// requests made during a fade wait until it ends.
    void replaceScene(Scene* scene);
    /// Fades the running scene to black over half the duration, swaps the scenes, then fades the
    /// new one in; input is ignored from the request until the transition ends. The fade starts
    /// at step 4 of the current frame and advances by each later frame's time.
    void replaceSceneWithFade(Scene* scene, float duration);
    Scene* getRunningScene() const;
    bool isInTransition() const;

    // ── resolution ──
    /// The frame in pixels, set by the backend before launch.
    void setFrameSize(const Size& pixels);
    Size getFrameSize() const;
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const;
    /// The window in design units. FixedHeight: the design height, and the frame's width scaled
    /// by design height / frame height, rounded up to whole units so the window covers the frame.
    /// Before a design resolution is set, the frame size.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    /// Pixels per design unit.
    float getContentScale() const;

    // ── the frame loop ──
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const;
    /// Whether the backend should draw its frame statistics (the game turns them off).
    void setDisplayStats(bool on);
    bool isDisplayStats() const;
    /// A run nobody will see (a replay played only for its verdict) skips the work that only a
    /// picture shows, such as particles; what the game or a state dump reads stays the same, and
    /// a picture taken anyway lacks that work. Kept through reset: it holds for the whole process.
    void setUnseen(bool unseen);
    bool isUnseen() const;
    /// Stopping makes runFrame do nothing until startAnimation.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const;
    /// Runs one frame of dt seconds (see the order above). Does nothing while stopped.
    void runFrame(double dt);
    /// Total seconds run by runFrame since start-up.
    double getTotalTime() const;
    unsigned long getTotalFrames() const;
    /// Appends the running scene (and a transition's overlay) to the list; clear it first to
    /// start a new picture.
    void buildDrawList(DrawList& list) const;

    EventDispatcher* getEventDispatcher() const;

    /// Drops the running scene, pending scenes and transitions, every listener and the touch in
    /// progress, the frame counters, and drains the autorelease pool; the loop runs again at
    /// 1/60 s. Keeps the frame size, the design resolution and whether the run is unseen. Tests
    /// start each case with it.
    void reset();

private:
    Director();
    void swapScene(Scene* next);
    void advanceSceneChange(double dt);
    struct State;
    State* state_;
};

} // namespace pk
