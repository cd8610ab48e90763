#include <pk/web/WebMainLoop.h>

#include <emscripten/emscripten.h>

#include <algorithm>

namespace pk {

namespace {

struct Loop {
    std::function<void()> step;
    std::function<void()> draw;
    bool stepping = true;
    double last = -1;
    double owed = 0;
    WebMainLoop::Timing timing;
};

Loop& loop() {
    static Loop* running = new Loop();
    return *running;
}

void animationFrame() {
    Loop& l = loop();
    const double now = emscripten_get_now();
    if (l.stepping) {
        // The first frame, and the first after a pause, run one step.
        const double elapsed = l.last < 0 ? WebMainLoop::STEP : (now - l.last) / 1000;
        l.owed = std::min(l.owed + elapsed, WebMainLoop::STEP * WebMainLoop::MOST_STEPS_A_FRAME);
        // Rounding leaves a 60 Hz display a hair short of a step now and then; do not skip for it.
        constexpr double SLACK = 0.002;
        while (l.owed + SLACK >= WebMainLoop::STEP) {
            l.owed = std::max(0.0, l.owed - WebMainLoop::STEP);
            l.step();
            ++l.timing.steps;
        }
    }
    l.last = now;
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
    emscripten_set_main_loop(animationFrame, 0, false);
}

void WebMainLoop::restartClock() {
    loop().last = -1;
    loop().owed = 0;
}

const WebMainLoop::Timing& WebMainLoop::timing() { return loop().timing; }

} // namespace pk
