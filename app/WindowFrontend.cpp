#include "Frontends.h"

#ifdef PK_HAS_SDL

#include "Recorder.h"

#include <pk/audio/AudioEngine.h>
#include <pk/events/EventDispatcher.h>
#include <pk/render/DrawList.h>
#include <pk/sched/Director.h>
#include <pk/sdl/SdlAudioDevice.h>
#include <pk/sdl/SdlWindow.h>

#include <pk/app/Application.h>

#include <algorithm>

namespace {

// A frame that took longer (a breakpoint, a dragged window) still advances the game by this much only.
constexpr double kLongestFrame = 0.25;
constexpr int kBackgroundWaitMs = 100;

ScriptEvent scriptEventFor(const pk::WindowInput& input, double at) {
    constexpr ScriptEvent::Kind kinds[] = {ScriptEvent::TouchBegan, ScriptEvent::TouchMoved, ScriptEvent::TouchEnded,
                                           ScriptEvent::Key,        ScriptEvent::Background, ScriptEvent::Foreground};
    ScriptEvent event;
    event.at = at;
    event.kind = kinds[input.kind];
    event.location = input.location;
    event.key = input.key;
    return event;
}

class WindowFrontend : public Frontend {
public:
    WindowFrontend(pk::Application& app, std::unique_ptr<pk::SdlWindow> window) : app_(app), window_(std::move(window)) {}

    ~WindowFrontend() override {
        pk::AudioEngine::setDevice(nullptr);
    }

    bool start(const Options& options, std::string& error) {
        if (!options.recordFile.empty() && !recorder_.open(options.recordFile)) {
            error = "cannot write the recording " + options.recordFile;
            return false;
        }
        audio_ = pk::SdlAudioDevice::open();
        pk::AudioEngine::setDevice(audio_.get());
        pk::Director::getInstance()->setFrameSize(window_->frameSize());
        if (!app_.launch()) {
            error = "the game failed to launch";
            return false;
        }
        last_ = SDL_GetPerformanceCounter();
        return true;
    }

    double now() const override { return pk::Director::getInstance()->getTotalTime(); }
    unsigned long framesRun() const override { return frames_; }

    void deliver(const ScriptEvent& input) override {
        pk::EventDispatcher& events = *pk::Director::getInstance()->getEventDispatcher();
        switch (input.kind) {
        case ScriptEvent::TouchBegan: events.touchBegan(0, input.location); break;
        case ScriptEvent::TouchMoved: events.touchMoved(0, input.location); break;
        case ScriptEvent::TouchEnded: events.touchEnded(0, input.location); break;
        case ScriptEvent::Key:
            events.keyPressed(input.key);
            events.keyReleased(input.key);
            break;
        case ScriptEvent::Background: window_->setBackground(app_, true); break;
        case ScriptEvent::Foreground: window_->setBackground(app_, false); break;
        default: break;
        }
    }

    bool runFrame() override {
        const double at = now();
        const bool open = window_->pollEvents(app_, [&](const pk::WindowInput& input) {
            recorder_.record(scriptEventFor(input, at));
        });
        if (!open) return false;
        const Uint64 start = SDL_GetPerformanceCounter();
        const double frequency = double(SDL_GetPerformanceFrequency());
        pk::Director* director = pk::Director::getInstance();
        director->runFrame(std::min(double(start - last_) / frequency, kLongestFrame));
        last_ = start;
        ++frames_;
        if (window_->isInBackground()) {
            SDL_WaitEventTimeout(nullptr, kBackgroundWaitMs);
            return true;
        }
        list_.clear();
        director->buildDrawList(list_);
        window_->present(list_);
        // Without vsync (a software renderer) this keeps the loop at the game's frame interval.
        const double spent = double(SDL_GetPerformanceCounter() - start) / frequency;
        const double interval = director->getAnimationInterval();
        if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000));
        return true;
    }

    bool screenshot(const std::string& path) override { return window_->saveScreenshot(path); }

    void finish() override { window_->setBackground(app_, true); }

private:
    pk::Application& app_;
    std::unique_ptr<pk::SdlWindow> window_;
    std::unique_ptr<pk::SdlAudioDevice> audio_;
    Recorder recorder_;
    pk::DrawList list_;
    Uint64 last_ = 0;
    unsigned long frames_ = 0;
};

} // namespace

std::unique_ptr<Frontend> launchWindowed(pk::Application& app, const Options& options, std::string& error) {
    app.initSurfaceAttributes();
    pk::WindowOptions wanted;
    wanted.width = options.windowWidth;
    wanted.height = options.windowHeight;
    std::unique_ptr<pk::SdlWindow> window = pk::SdlWindow::open(wanted, error);
    if (!window) {
        error = "cannot open a window (" + error + "); run with --headless to play without a display";
        return nullptr;
    }
    auto frontend = std::make_unique<WindowFrontend>(app, std::move(window));
    if (!frontend->start(options, error)) return nullptr;
    return frontend;
}

#else

std::unique_ptr<Frontend> launchWindowed(pk::Application&, const Options&, std::string& error) {
    error = "this build has no SDL2, so it cannot open a window; run with --headless";
    return nullptr;
}

#endif
