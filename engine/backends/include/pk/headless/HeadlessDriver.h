#pragma once
// The headless backend: no window, no audio device (the audio engine only records its calls),
// and a virtual clock that advances exactly 1/60 s per frame, so a run with the same seed and
// input is always the same run. Tests, benchmarks and automated play drive the engine with it.
//
// One frame of the driver:
//   1. input whose virtual time has come is delivered in the order it was queued: touches and
//      keys through the director's event dispatcher, background/foreground to the application;
//   2. the director runs one frame of 1/60 s (Director.h gives its order; nothing happens while
//      the application has stopped the frame loop);
//   3. the clock advances by 1/60 s;
//   4. when presents are counted, the frame's picture counts as one if it differs from the last
//      one presented, as a window would show it (none in the background, one on coming back).
// An input queued for time t is delivered at the start of the first frame whose start time has
// reached t: frame n (counting from 0) starts at n/60 s. A time in the past, or not a number,
// means the next frame.

#include <pk/backend/ShownPicture.h>
#include <pk/base/Types.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace pk {

class Application;
class DrawList;
class Node;
enum class KeyCode : int;

class HeadlessDriver {
public:
    static constexpr double FRAME_TIME = 1.0 / 60;

    /// Starts a clean session: the director is reset and given the frame size, the clock is at 0.
    explicit HeadlessDriver(Size framePixels = Size(1080, 1920));
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    /// Asks the application for its surface attributes, then launches it; false when launch fails.
    bool launch(Application& app);

    /// Virtual seconds since the session started (frames run × 1/60).
    double now() const;
    unsigned long frameCount() const { return frames_; }

    // ── input at virtual times (design units, y up) ──
    void touchBegan(double at, const Vec2& location, int id = 0);
    void touchMoved(double at, const Vec2& location, int id = 0);
    void touchEnded(double at, const Vec2& location, int id = 0);
    void touchCancelled(double at, const Vec2& location, int id = 0);
    void keyPressed(double at, KeyCode key);
    void keyReleased(double at, KeyCode key);
    /// Calls the application's enterBackground / enterForeground (nothing without an application).
    void enterBackground(double at);
    void enterForeground(double at);
    /// Input queued and not yet delivered.
    size_t pendingInputCount() const { return queue_.size(); }

    // ── running ──
    void runFrames(unsigned long count);
    /// Delivers the input that is due now without running a frame, as a run that ends here would
    /// have it (the player's last input before closing the window).
    void deliverDueInput();
    /// Runs the whole frames that cover `seconds` more of virtual time.
    void runSeconds(double seconds);

    // ── presents ──
    /// Counts presents from the next frame on; off by default, since it builds every frame's
    /// draw list.
    void countPresents() { countingPresents_ = true; }
    /// Frames whose picture a window would have drawn and presented since counting began.
    unsigned long presentCount() const { return presents_; }

    // ── looking at the result ──
    /// Appends the draw list of the current state (what the next picture would show).
    void buildDrawList(DrawList& list) const;
    /// Calls the visitor for every node of the running scene, hidden ones included: each node
    /// before its children, children in drawing order; depth 0 is the scene. The visitor must
    /// not change the tree.
    void walkScene(const std::function<void(Node& node, int depth)>& visitor) const;

private:
    enum class InputKind {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        KeyPressed,
        KeyReleased,
        Background,
        Foreground
    };
    struct Input {
        double at = 0;
        InputKind kind = InputKind::TouchBegan;
        Vec2 location;
        int id = 0;
        int key = 0;
    };
    void queue(const Input& input);
    void deliver(const Input& input);
    void presentIfChanged();

    std::vector<Input> queue_; ///< sorted by time, ties in the order queued
    bool background_ = false;
    unsigned long frames_ = 0;
    bool countingPresents_ = false;
    unsigned long presents_ = 0;
    ShownPicture shown_;
    DrawList picture_;
};

} // namespace pk
