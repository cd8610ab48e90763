/*
 * Runs the frame loop, owns the running scene and works out the logical window size. A request for
 * another scene is only stored; advanceSceneChange, called once per animated frame after the
 * scheduler's tick, swaps directly or starts a fade. A fade darkens the old scene to black, swaps
 * at the half-way point and brightens the new one, with buildDrawList laying the black quad over
 * the scene. The fade keeps its own reference to the incoming scene, separate from the pending
 * slot, so a new request can wait until it ends.
 */
#include "sched/Scheduler.h"

#include <pk/backend/AutoreleasePool.h>
#include <pk/base/Log.h>
#include <pk/events/EventDispatcher.h>
#include <pk/files/FileWriter.h>
#include <pk/render/DrawList.h>
#include <pk/scene/Scene.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <cmath>

namespace pk {
namespace {

constexpr double DEFAULT_INTERVAL = 1.0 / 60;
// Frame times are sums of float steps; a phase this close to its end counts as ended.
constexpr double TIME_TOLERANCE = 1e-6;

struct Fade {
    bool active = false;
    bool swapped = false;
    RefPtr<Scene> incoming;
    double duration = 0;
    double elapsed = 0;

    // Rises to 255 at the swap and falls back to 0. In a fade of 1 second, 0.25 seconds in gives t
    // = 0.5 and an opacity of 128, and so does 0.75. The division is sound because a fade is only
    // started with a duration above zero.
    uint8_t overlayOpacity() const {
        const double half = duration / 2;
        const double t = swapped ? 1.0 - (elapsed - half) / half : elapsed / half;
        return static_cast<uint8_t>(std::lround(255 * std::clamp(t, 0.0, 1.0)));
    }
};

} // namespace

struct Director::State {
    EventDispatcher dispatcher;
    RefPtr<Scene> running;
    RefPtr<Scene> pending;
    double pendingFadeDuration = 0; ///< > 0: the pending scene comes in through a fade
    Fade fade;
    Size frameSize;
    Size designSize;
    bool designSet = false;
    double interval = DEFAULT_INTERVAL;
    bool displayStats = false;
    bool unseen = false;
    bool animating = true;
    double totalTime = 0;
    unsigned long totalFrames = 0;
};

Director::Director() : state_(new State) {}

Director* Director::getInstance() {
    static Director* director = new Director();
    return director;
}

// ── scenes ──────────────────────────────────────────────────────────────────────────────────

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        PK_ASSERT(false, "runWithScene: the scene is null");
        return;
    }
    // Only the very first scene enters at once. With a scene already running or on its way, the
    // call becomes an ordinary replacement.
    if (state_->running || state_->pending || state_->fade.active) {
        replaceScene(scene);
        return;
    }
    state_->running = scene;
    static_cast<Node*>(scene)->enterTree();
}

void Director::replaceScene(Scene* scene) { replaceSceneWithFade(scene, 0); }

void Director::replaceSceneWithFade(Scene* scene, float duration) {
    if (!scene) {
        PK_ASSERT(false, "replaceScene: the scene is null");
        return;
    }
    // Nothing is torn down here, so a scene may ask for its own replacement from a scheduled
    // callback. A second request before the next scene change overwrites the first, along with its
    // fade duration.
    state_->pending = scene;
    state_->pendingFadeDuration = std::max(0.0f, duration);
}

Scene* Director::getRunningScene() const { return state_->running.get(); }

bool Director::isInTransition() const {
    return state_->fade.active || (state_->pending && state_->pendingFadeDuration > 0);
}

void Director::swapScene(Scene* next) {
    // The old scene lives until the new one has entered, so nodes may move from one to the other.
    RefPtr<Scene> old = state_->running;
    // Exit and cleanup of the old scene come before the new one enters, so the two are not in the
    // tree together.
    if (old) {
        static_cast<Node*>(old.get())->exitTree();
        old->cleanup();
    }
    state_->running = next;
    static_cast<Node*>(next)->enterTree();
}

// Takes at most one step per frame. While a fade runs, a pending scene stays pending; it is looked
// at from the frame after the fade has ended.
void Director::advanceSceneChange(double dt) {
    Fade& fade = state_->fade;
    if (fade.active) {
        fade.elapsed += dt;
        // `swapped` makes sure the exchange happens once, even though this test stays true for the
        // rest of the fade.
        if (!fade.swapped && fade.elapsed >= fade.duration / 2 - TIME_TOLERANCE) {
            fade.swapped = true;
            swapScene(fade.incoming.get());
        }
        // Also tested in the frame of the swap, so one long step can finish the whole fade.
        // Assigning a fresh Fade drops its reference to the scene.
        if (fade.swapped && fade.elapsed >= fade.duration - TIME_TOLERANCE) fade = Fade();
        return;
    }
    if (!state_->pending) return;
    RefPtr<Scene> next = std::move(state_->pending);
    // A request for the scene already running is dropped; swapping would clean it up and enter it
    // again.
    if (next == state_->running) return;
    // Without a running scene there is nothing to fade out, so the new one comes in directly.
    if (state_->pendingFadeDuration > 0 && state_->running) {
        fade = Fade{true, false, next, state_->pendingFadeDuration, 0};
    } else {
        swapScene(next.get());
    }
}

// ── resolution ──────────────────────────────────────────────────────────────────────────────

void Director::setFrameSize(const Size& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) {
        log("Director: ignoring frame size %.0f x %.0f", pixels.width, pixels.height);
        return;
    }
    state_->frameSize = pixels;
}

Size Director::getFrameSize() const { return state_->frameSize; }

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    // The negated form also refuses NaN.
    if (!(width > 0 && height > 0)) {
        log("Director: ignoring design resolution %.1f x %.1f", width, height);
        return;
    }
    state_->designSize = Size(width, height);
    state_->designSet = true;
}

// Until a design resolution is set, one unit is one pixel.
Size Director::getDesignResolutionSize() const { return state_->designSet ? state_->designSize : state_->frameSize; }

// Keeps the design height and lets the width follow the frame's shape; the design width plays no
// part once the frame size is known. A 2048 x 1536 frame with a design height of 320 gives 2048 ×
// 320 / 1536 = 426.67, rounded up to 427.
Size Director::getWinSize() const {
    const Size frame = state_->frameSize;
    if (!state_->designSet || frame.width <= 0 || frame.height <= 0) return getDesignResolutionSize();
    const double height = state_->designSize.height;
    const double width = static_cast<double>(frame.width) * height / frame.height;
    // The tolerance keeps an exact width such as 639 from rounding up because of the division.
    return Size(static_cast<float>(std::ceil(width - 1e-3)), static_cast<float>(height));
}

Size Director::getVisibleSize() const { return getWinSize(); }

Vec2 Director::getVisibleOrigin() const { return Vec2(0, 0); }

// Pixels per design unit, taken from the heights because getWinSize fixes the height: 1536 / 320 =
// 4.8.
float Director::getContentScale() const {
    const Size frame = state_->frameSize;
    if (!state_->designSet || frame.height <= 0) return 1.0f;
    return frame.height / state_->designSize.height;
}

// ── the frame loop ──────────────────────────────────────────────────────────────────────────

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0)) {
        log("Director: ignoring animation interval %f", seconds);
        return;
    }
    state_->interval = seconds;
}

double Director::getAnimationInterval() const { return state_->interval; }
void Director::setDisplayStats(bool on) { state_->displayStats = on; }
bool Director::isDisplayStats() const { return state_->displayStats; }
void Director::setUnseen(bool unseen) { state_->unseen = unseen; }
bool Director::isUnseen() const { return state_->unseen; }
void Director::stopAnimation() { state_->animating = false; }
void Director::startAnimation() { state_->animating = true; }
bool Director::isAnimating() const { return state_->animating; }

void Director::runFrame(double dt) {
    // Comes before the test below, so finished file writes are reported even while animation is
    // stopped.
    FileWriter::getInstance()->deliverFinished();
    if (!state_->animating) return;
    dt = std::max(0.0, dt);
    state_->totalTime += dt;
    ++state_->totalFrames;
    // The tick goes first, so a scene requested by a callback can come in during the same frame.
    // The pool is drained last, so objects autoreleased along the way last until the scene change
    // is done.
    engineScheduler().tick(dt);
    advanceSceneChange(dt);
    AutoreleasePool::instance().drain();
}

double Director::getTotalTime() const { return state_->totalTime; }
unsigned long Director::getTotalFrames() const { return state_->totalFrames; }

void Director::buildDrawList(DrawList& list) const {
    // The scene starts from full opacity and white, the neutral values for the tints its nodes
    // apply.
    if (state_->running) state_->running->visit(list, Transform(), 255, Color3B::WHITE);
    if (!state_->fade.active) return;
    const Size win = getWinSize();
    DrawQuad overlay;
    overlay.corners[0] = Vec2(0, 0);
    overlay.corners[1] = Vec2(win.width, 0);
    overlay.corners[2] = Vec2(win.width, win.height);
    overlay.corners[3] = Vec2(0, win.height);
    overlay.color = Color4B{0, 0, 0, state_->fade.overlayOpacity()};
    // Added after the scene's quads so that it covers them.
    list.add(overlay);
}

Scheduler& engineScheduler() {
    static auto* scheduler = new Scheduler();
    return *scheduler;
}

EventDispatcher* Director::getEventDispatcher() const { return &state_->dispatcher; }

// Returns the director to its starting state between runs. Frame size, design resolution and the
// unseen flag are kept.
void Director::reset() {
    state_->fade = Fade();
    state_->pending.reset();
    state_->pendingFadeDuration = 0;
    // The local reference keeps the scene alive through its exit and cleanup, and getRunningScene
    // still returns it meanwhile.
    if (RefPtr<Scene> old = state_->running) {
        static_cast<Node*>(old.get())->exitTree();
        old->cleanup();
        state_->running.reset();
    }
    state_->dispatcher.reset();
    state_->interval = DEFAULT_INTERVAL;
    state_->displayStats = false;
    state_->animating = true;
    state_->totalTime = 0;
    state_->totalFrames = 0;
    // Comes last, to let go of what the teardown itself autoreleased.
    AutoreleasePool::instance().drain();
}

} // namespace pk
