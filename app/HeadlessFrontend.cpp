/*
 * Runs the game on HeadlessDriver's clock with services that open nothing. Each input goes to the
 * service stack first and then to the driver, both by way of deliver(), while runFrame() advances
 * the game one frame at a time. finish() uses the same path to send the game to the background
 * before the services are told that the run has ended.
 */
#include "Frontends.h"

#include "DesktopServices.h"
#include "ServiceStack.h"

#include <pk/headless/HeadlessDriver.h>
#include <pk/render/DrawList.h>
#include <pk/sched/Director.h>

namespace {

class HeadlessFrontend : public Frontend {
public:
    explicit HeadlessFrontend(const Options& options)
        : driver_(pk::Size(float(options.windowWidth), float(options.windowHeight))),
          services_(platform_, options, [this] { return framesRun(); }) {}

    bool launch(pk::Application& app) { return driver_.launch(app); }

    double now() const override { return driver_.now(); }
    unsigned long framesRun() const override { return driver_.frameCount(); }

    void deliver(const ScriptEvent& input) override {
        const double at = driver_.now();
        // The count of frames already run is also the index of the next one, the frame this input
        // comes before.
        services_.heard(framesRun(), input);
        switch (input.kind) {
        case ScriptEvent::TOUCH_BEGAN: driver_.touchBegan(at, input.location); break;
        case ScriptEvent::TOUCH_MOVED: driver_.touchMoved(at, input.location); break;
        case ScriptEvent::TOUCH_ENDED: driver_.touchEnded(at, input.location); break;
        // A script has one line for a key, so press and release share one time.
        case ScriptEvent::KEY:
            driver_.keyPressed(at, input.key);
            driver_.keyReleased(at, input.key);
            break;
        case ScriptEvent::BACKGROUND: driver_.enterBackground(at); break;
        case ScriptEvent::FOREGROUND: driver_.enterForeground(at); break;
        // Screenshots, dumps and quit are not input for the driver.
        default: break;
        }
    }

    void deliverPending() override { driver_.deliverDueInput(); }

    bool runFrame() override {
        driver_.runFrames(1);
        return true;
    }

    void finish() override {
        if (!services_.endsInBackground()) return;
        ScriptEvent background;
        background.kind = ScriptEvent::BACKGROUND;
        deliver(background);
        // The background event is only queued until a frame runs; this one lets the game act on
        // it, and is included in the count given to ended().
        driver_.runFrames(1);
        services_.ended(framesRun());
    }

    bool screenshot(const std::string& path) override {
        pk::DrawList list;
        driver_.buildDrawList(list);
        return saveDrawListPng(list, path);
    }

private:
    // Members are built in this order and destroyed in reverse: services_ takes platform_ and a
    // callback that reads driver_, so it must come last.
    pk::HeadlessDriver driver_;
    HeadlessServices platform_;
    ServiceStack services_;
};

} // namespace

std::unique_ptr<Frontend> launchHeadless(pk::Application& app, const Options& options, std::string& error) {
    auto frontend = std::make_unique<HeadlessFrontend>(options);
    if (!frontend->launch(app)) {
        error = "the game failed to launch";
        return nullptr;
    }
    return frontend;
}
