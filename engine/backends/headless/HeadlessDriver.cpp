// Backend contract (engine/backend/README.md) kept here, and the test that shows each item:
//  1 writes flushed on going to the background          Headless.GoingToTheBackgroundFlushesTheWritesOnTheWorker
//  2 no audio device: silence, every call recorded      AudioEngineTest.EveryCallIsRecordedInOrder,
//                                                       AudioEngineTest.WithoutADeviceAOneShotSoundEndsAfterAFrame
//  3 frame size, surface attributes, then launch        Headless.StartsACleanSessionWithTheFrameSize,
//                                                       Headless.LaunchAsksForTheSurfaceThenLaunchesTheApp
//  4 one step of 1/60 s per frame, input before it      Headless.TheClockAdvancesOneSixtiethPerFrame,
//                                                       Headless.InputArrivesAtTheStartOfTheFirstFrameWhoseTimeHasCome
//  5 the running scene's draw list                      Headless.WalksTheRunningSceneParentsFirstInDrawingOrder
//  6 touches and 7 keys, in the order queued            Headless.InputQueuedForThePastOrForNoTimeArrivesAtTheNextFrame
//  8 background: the touch cancelled, no input until    Headless.InTheBackgroundTouchesAndKeysAreNotHeardAndTheTouchDownIsCancelled,
//    the foreground; each call reaches the app          Headless.BackgroundAndForegroundGoToTheApplication

#include <pk/app/Application.h>
#include <pk/backend/InputDelivery.h>
#include <pk/events/KeyCode.h>
#include <pk/files/FileWriter.h>
#include <pk/headless/HeadlessDriver.h>
#include <pk/render/DrawList.h>
#include <pk/scene/Scene.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pk {
namespace {

// Queued times are written by hand (0.5, 1.25); frame start times are n/60 in double.
constexpr double TIME_TOLERANCE = 1e-9;

void walk(Node& node, int depth, const std::function<void(Node&, int)>& visitor) {
    visitor(node, depth);
    for (Node* child : node.getChildren()) walk(*child, depth + 1, visitor);
}

} // namespace

HeadlessDriver::HeadlessDriver(Size framePixels) {
    Director* director = Director::getInstance();
    director->reset();
    director->setFrameSize(framePixels);
}

bool HeadlessDriver::launch(Application& app) {
    app.initSurfaceAttributes();
    return app.launch();
}

// Computed from the frame count instead of summed frame by frame, so rounding errors do not pile
// up over long runs.
double HeadlessDriver::now() const { return static_cast<double>(frames_) * FRAME_TIME; }

void HeadlessDriver::touchBegan(double at, const Vec2& location, int id) {
    queue({at, InputKind::TouchBegan, location, id, 0});
}
void HeadlessDriver::touchMoved(double at, const Vec2& location, int id) {
    queue({at, InputKind::TouchMoved, location, id, 0});
}
void HeadlessDriver::touchEnded(double at, const Vec2& location, int id) {
    queue({at, InputKind::TouchEnded, location, id, 0});
}
void HeadlessDriver::touchCancelled(double at, const Vec2& location, int id) {
    queue({at, InputKind::TouchCancelled, location, id, 0});
}
void HeadlessDriver::keyPressed(double at, KeyCode key) {
    queue({at, InputKind::KeyPressed, {}, 0, static_cast<int>(key)});
}
void HeadlessDriver::keyReleased(double at, KeyCode key) {
    queue({at, InputKind::KeyReleased, {}, 0, static_cast<int>(key)});
}
void HeadlessDriver::enterBackground(double at) { queue({at, InputKind::Background, {}, 0, 0}); }
void HeadlessDriver::enterForeground(double at) { queue({at, InputKind::Foreground, {}, 0, 0}); }

void HeadlessDriver::queue(const Input& given) {
    Input input = given;
    // A time that is not a number would break the queue's order; it means "as soon as possible".
    if (std::isnan(input.at)) input.at = now();
    // Finds the first entry strictly later than the new one, so equal times keep their queueing
    // order: with 0.5 and 1.0 queued, another 0.5 lands between them.
    auto after = std::upper_bound(queue_.begin(), queue_.end(), input.at,
                                  [](double at, const Input& queued) { return at < queued.at; });
    queue_.insert(after, input);
}

void HeadlessDriver::deliverDueInput() {
    // Handlers may queue more input; what they queue for now waits for the next frame.
    const double start = now() + TIME_TOLERANCE;
    // The queue is sorted, so the due entries are a prefix and counting stops at the first later
    // one.
    size_t due = 0;
    while (due < queue_.size() && queue_[due].at <= start) ++due;
    // Copied out and erased before any delivery, because a handler that queues input changes
    // queue_ and would invalidate iterators into it.
    std::vector<Input> delivering(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(due));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(due));
    for (const Input& input : delivering) deliver(input);
}

void HeadlessDriver::deliver(const Input& input) {
    InputDelivery delivery;
    Application* app = Application::getInstance();
    // As in a window, an app in the background hears no touches or keys.
    const bool lifeCycle = input.kind == InputKind::Background || input.kind == InputKind::Foreground;
    if (background_ && !lifeCycle) return;
    switch (input.kind) {
    case InputKind::TouchBegan: delivery.touchBegan(input.id, input.location); break;
    case InputKind::TouchMoved: delivery.touchMoved(input.id, input.location); break;
    case InputKind::TouchEnded: delivery.touchEnded(input.id, input.location); break;
    case InputKind::TouchCancelled: delivery.touchCancelled(input.id, input.location); break;
    case InputKind::KeyPressed: delivery.keyPressed(static_cast<KeyCode>(input.key)); break;
    case InputKind::KeyReleased: delivery.keyReleased(static_cast<KeyCode>(input.key)); break;
    case InputKind::Background:
        if (!app) break;
        background_ = true;
        delivery.cancelTouch();
        app->enterBackground();
        FileWriter::getInstance()->flush();
        break;
    case InputKind::Foreground:
        if (!app) break;
        background_ = false;
        shown_.forget();
        app->enterForeground();
        break;
    }
}

void HeadlessDriver::runFrames(unsigned long count) {
    Director* director = Director::getInstance();
    for (unsigned long i = 0; i < count; ++i) {
        deliverDueInput();
        director->runFrame(FRAME_TIME);
        ++frames_;
        if (countingPresents_) presentIfChanged();
    }
}

void HeadlessDriver::presentIfChanged() {
    if (background_) return;
    picture_.clear();
    buildDrawList(picture_);
    if (shown_.replaceIfChanged(picture_)) ++presents_;
}

void HeadlessDriver::runSeconds(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negatives.
    if (!(seconds > 0)) return;
    // Part frames round up, 0.51 s (30.6 frames) giving 31; the small slack keeps a quotient a
    // hair above 30 from becoming 31.
    const double frames = std::ceil(seconds / FRAME_TIME - 1e-6);
    const auto most = static_cast<double>(std::numeric_limits<unsigned long>::max());
    runFrames(frames >= most ? std::numeric_limits<unsigned long>::max() : static_cast<unsigned long>(frames));
}

void HeadlessDriver::buildDrawList(DrawList& list) const { Director::getInstance()->buildDrawList(list); }

void HeadlessDriver::walkScene(const std::function<void(Node&, int)>& visitor) const {
    if (Scene* scene = Director::getInstance()->getRunningScene()) walk(*scene, 0, visitor);
}

} // namespace pk
