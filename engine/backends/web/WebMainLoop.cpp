// Backend contract (engine/backend/README.md) kept here, and the test that shows each item
// (the page's tests are in tests/web/):
//  4 fixed steps of 1/60 s on animation frames, then    PhonePage.test_01_page_starts_portrait_at_the_capped_ratio,
//    one picture; the same input gives the same game    PhonePage.test_08_same_seed_and_script_give_the_desktop_dump_and_picture,
//                                                       FixedStepClockTest.DisplayedFramesTakeTheStepsRealTimeAsksFor

#include <pk/web/WebMainLoop.h>

#include <pk/backend/FixedStepClock.h>

#include <emscripten/emscripten.h>

#include <optional>

namespace pk {

namespace {

struct Loop {
    std::function<void()> step;
    std::function<void()> draw;
    bool stepping = true;
    bool started = false;
    /// Started on the first frame, and again after the background.
    std::optional<FixedStepClock> clock;
    WebMainLoop::Timing timing;
};

// Created on first use and never freed, so it stays valid for as long as frames arrive.
Loop& loop() {
    static Loop* running = new Loop();
    return *running;
}

void animationFrame() {
    Loop& l = loop();
    const double now = emscripten_get_now();
    if (l.stepping) {
        const double seconds = now / 1000;
        // The first frame of a (re)started clock runs one step: step 0 falls due now.
        if (!l.clock) l.clock.emplace(seconds);
        for (int due = l.clock->takeDueSteps(seconds); due > 0; --due) {
            l.step();
            ++l.timing.steps;
        }
    }
    const double drawing = emscripten_get_now();
    l.timing.stepMilliseconds += drawing - now;
    l.draw();
    l.timing.drawMilliseconds += emscripten_get_now() - drawing;
    ++l.timing.frames;
}

} // namespace

void WebMainLoop::start(std::function<void()> step, std::function<void()> draw, bool stepping) {
    Loop& l = loop();
    l.step = std::move(step);
    l.draw = std::move(draw);
    l.stepping = stepping;
    l.started = true;
    emscripten_set_main_loop(animationFrame, 0, false);
}

void WebMainLoop::pause() {
    if (loop().started) emscripten_pause_main_loop();
}

void WebMainLoop::resume() {
    Loop& l = loop();
    if (!l.started) return;
    l.clock.reset();
    emscripten_resume_main_loop();
}

const WebMainLoop::Timing& WebMainLoop::timing() { return loop().timing; }

} // namespace pk
