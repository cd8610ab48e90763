/*
 * Runs the game in an SDL window, paced by real time but counted in fixed steps. launchWindowed
 * opens the window, and start attaches the sound, launches the game, creates the renderer and
 * starts the clock. After that runFrame takes one step per call, first showing the latest state
 * and waiting when no step is owed. Input from the window goes to the recorder and the replay
 * stamped with the step it precedes, while script lines come in through deliver.
 */
#include "Frontends.h"

#ifdef PK_HAS_SDL

#include "DesktopServices.h"
#include "DesktopSettings.h"
#include "FrameTimes.h"
#include "Recorder.h"
#include "RunLog.h"
#include "ServiceStack.h"

#include <pk/backend/AudioDevice.h>
#include <pk/backend/FixedStepClock.h>
#include <pk/backend/InputDelivery.h>
#include <pk/base/Log.h>
#include <pk/files/FileUtils.h>
#include <pk/files/FileWriter.h>
#include <pk/render/DrawList.h>
#include <pk/sched/Director.h>
#include <pk/sdl/Screenshot.h>
#include <pk/sdl/SdlAudioDevice.h>
#include <pk/sdl/SdlWindow.h>

#include <pk/app/Application.h>

#include <SDL_image.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace {

ScriptEvent scriptEventFor(const pk::WindowInput& input, double at) {
    // Indexed by input.kind, so the order here must match that of the window's input kinds.
    constexpr ScriptEvent::Kind KINDS[] = {ScriptEvent::TOUCH_BEGAN, ScriptEvent::TOUCH_MOVED, ScriptEvent::TOUCH_ENDED,
                                           ScriptEvent::KEY,         ScriptEvent::BACKGROUND,  ScriptEvent::FOREGROUND};
    ScriptEvent event;
    event.at = at;
    event.kind = KINDS[input.kind];
    event.location = input.location;
    event.key = input.key;
    return event;
}

ScriptEvent quitAt(double at) {
    ScriptEvent event;
    event.at = at;
    event.kind = ScriptEvent::QUIT;
    return event;
}

// The game's icon: four of the board's blocks in a square.
void setGameIcon(SDL_Window* window) {
    constexpr int TILE = 32;
    const char* blocks[] = {"block_red.png", "block_yellow.png", "block_blue.png", "block_green.png"};
    pk::SurfacePtr icon(SDL_CreateRGBSurfaceWithFormat(0, 2 * TILE, 2 * TILE, 32, SDL_PIXELFORMAT_RGBA32));
    if (!icon) return;
    for (int i = 0; i < 4; ++i) {
        const std::string path = pk::FileUtils::getInstance()->getResourceRoot() + "/hd/" + blocks[i];
        pk::SurfacePtr block(IMG_Load(path.c_str()));
        // Fills the square row by row: block 3 goes to column 1, row 1, at pixel (32, 32). A
        // picture that fails to load leaves its quarter empty.
        SDL_Rect to{(i % 2) * TILE, (i / 2) * TILE, TILE, TILE};
        if (block) SDL_BlitScaled(block.get(), nullptr, icon.get(), &to);
    }
    SDL_SetWindowIcon(window, icon.get());
}

class WindowFrontend : public Frontend {
public:
    // The services only store the frame counter while they are built. It must not be called that
    // early, because frames_ is declared after services_ and is not yet set.
    WindowFrontend(pk::Application& app, std::unique_ptr<pk::SdlWindow> window, std::filesystem::path settings,
                   const Options& options)
        : app_(app), window_(std::move(window)), settings_(std::move(settings)),
          services_(platform_, options, [this] { return framesRun(); }) {}

    ~WindowFrontend() override {
        keepWindowPlace();
        // The engine was given a plain pointer to the device that audio_ owns, so it is detached
        // before the members are destroyed.
        pk::setAudioDevice(nullptr);
    }

    bool start(const Options& options, std::string& error) {
        if (!options.recordFile.empty()) {
            // An empty string from open means success.
            error = recorder_.open(options.recordFile);
            if (!error.empty()) return false;
        }
        if (!options.frameTimesFile.empty() && !frameTimes_.open(options.frameTimesFile)) {
            error = "cannot write the frame times " + options.frameTimesFile;
            return false;
        }
        // A save's sync would otherwise hold up the frame that asked for it.
        pk::FileWriter::getInstance()->setWritesOnWorker(true);
        audio_ = pk::SdlAudioDevice::open();
        pk::setAudioDevice(audio_.get());
        pk::Director::getInstance()->setFrameSize(window_->frameSize());
        if (!app_.launch()) {
            error = "the game failed to launch";
            return false;
        }
        // Only now: the first screen's pictures decode while the renderer starts up.
        list_.clear();
        pk::Director::getInstance()->buildDrawList(list_);
        window_->decodeFirst(list_);
        if (!window_->createRenderer(error)) {
            error = "cannot open a window (" + error + ")";
            return false;
        }
        // Started last, so that the time spent launching is not owed as steps.
        clock_.emplace(realNow());
        return true;
    }

    // Game time comes from the step count, not the real clock: after 90 steps it is 1.5 seconds
    // however long they took. Script lines therefore fall on the same frames on a slow machine.
    double now() const override { return double(frames_) * pk::FixedStepClock::STEP; }
    unsigned long framesRun() const override { return frames_; }

    void deliver(const ScriptEvent& input) override {
        // The replay hears script input here, under the number of the step about to run; input
        // from the window reaches it through recordInput.
        services_.heard(frames_, input);
        pk::InputDelivery events;
        switch (input.kind) {
        case ScriptEvent::TOUCH_BEGAN: events.touchBegan(0, input.location); break;
        case ScriptEvent::TOUCH_MOVED: events.touchMoved(0, input.location); break;
        case ScriptEvent::TOUCH_ENDED: events.touchEnded(0, input.location); break;
        case ScriptEvent::KEY:
            // A script has one line per key, so press and release are delivered together.
            events.keyPressed(input.key);
            events.keyReleased(input.key);
            break;
        case ScriptEvent::BACKGROUND: window_->setBackground(app_, true); break;
        case ScriptEvent::FOREGROUND: window_->setBackground(app_, false); break;
        default: break;
        }
    }

    // One step of the game. When the steps real time asked for have run, the latest state is
    // shown if its picture changed, and the loop sleeps until the next step or an event; the
    // clock runs on in the background too, as the headless one does, only nothing is drawn.
    bool runFrame() override {
        // If the clock asks for 3 steps, this call runs one and leaves 2 owed; the next two calls
        // skip the drawing and the wait, and the one after them shows the result. Before the first
        // step there is nothing to show.
        if (owed_ == 0) {
            if (frames_ > 0) show();
            // The wait can end on an event before a step is due, so the clock is asked again each
            // time round.
            while ((owed_ = clock_->takeDueSteps(realNow())) == 0) {
                if (!window_->waitForEvents(clock_->untilNextStep(realNow()), app_, recordInput())) return closed();
            }
        }
        if (!window_->pollEvents(app_, recordInput())) return closed();
        pk::Director::getInstance()->runFrame(pk::FixedStepClock::STEP);
        --owed_;
        ++frames_;
        return true;
    }

    bool screenshot(const std::string& path) override {
        list_.clear();
        pk::Director::getInstance()->buildDrawList(list_);
        return window_->saveScreenshot(path, list_);
    }

    void finish() override {
        // Read before the game goes to the background, and kept because both the replay's
        // background line and the chain depend on the same answer.
        const bool chained = services_.endsInBackground();
        if (chained) {
            ScriptEvent background;
            background.kind = ScriptEvent::BACKGROUND;
            services_.heard(frames_, background);
        }
        window_->setBackground(app_, true);
        // The move to the background counts as one more frame, though none is run, so the chain
        // ends at frames_ + 1.
        if (chained) services_.ended(frames_ + 1);
    }

    void prepareFastExit() override {
        // The destructor will not run on this path, so the window's place is saved here.
        keepWindowPlace();
        if (audio_) audio_->silence();
    }

private:
    void keepWindowPlace() {
        if (!DesktopSettings::saveWindowPlace(settings_, window_->place())) {
            pk::log("%s: cannot write the window's place", (settings_ / DesktopSettings::FILE_NAME).c_str());
        }
    }

    pk::Application& app_;
    std::unique_ptr<pk::SdlWindow> window_;
    std::filesystem::path settings_;
    std::unique_ptr<pk::SdlAudioDevice> audio_;
    Recorder recorder_;
    // Built from settings_ and handed to services_ by reference, so it must stay declared between
    // the two.
    WindowServices platform_{settings_ / RunLog::FILE_NAME};
    ServiceStack services_;
    FrameTimes frameTimes_;
    // Scratch space that start, show and screenshot each clear and refill.
    pk::DrawList list_;
    std::optional<pk::FixedStepClock> clock_;
    // Steps the clock has asked for that have not run yet.
    int owed_ = 0;
    unsigned long frames_ = 0;
    bool iconSet_ = false;

    static double realNow() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

    // Input is recorded at the step it is delivered before.
    std::function<void(const pk::WindowInput&)> recordInput() {
        // The time is fixed when the callback is made and the frame number is read when it is
        // called; they agree because no step runs in between.
        return [this, at = now()](const pk::WindowInput& input) {
            const ScriptEvent heard = scriptEventFor(input, at);
            recorder_.record(heard);
            services_.heard(frames_, heard);
        };
    }

    // The window was closed: the recording and the replay end on this frame, not one later.
    bool closed() {
        recorder_.record(quitAt(now()));
        // Closing sent the game to the background, which the replay heard on this frame.
        if (services_.endsInBackground()) services_.ended(frames_ + 1);
        return false;
    }

    void show() {
        if (window_->isInBackground()) return;
        list_.clear();
        pk::Director::getInstance()->buildDrawList(list_);
        // When nothing was presented, no frame time is recorded and the icon waits for a later
        // picture.
        if (!window_->present(list_)) return;
        frameTimes_.record();
        // The icon's pictures are read and scaled on the main thread: not before the first frame.
        if (iconSet_) return;
        setGameIcon(window_->sdlWindow());
        iconSet_ = true;
    }
};

} // namespace

std::unique_ptr<Frontend> launchWindowed(pk::Application& app, const Options& options, std::string& error) {
    app.initSurfaceAttributes();
    pk::WindowOptions wanted;
    const std::filesystem::path settings = pk::FileUtils::getInstance()->getWritablePath();
    // A size given on the command line takes precedence, and the remembered place is then not even
    // read.
    if (options.windowGiven) {
        wanted.width = options.windowWidth;
        wanted.height = options.windowHeight;
    } else {
        wanted.remembered = DesktopSettings::loadWindowPlace(settings);
    }
    std::unique_ptr<pk::SdlWindow> window = pk::SdlWindow::open(wanted, error);
    if (!window) {
        error = "cannot open a window (" + error + "); run with --headless to play without a display";
        return nullptr;
    }
    auto frontend = std::make_unique<WindowFrontend>(app, std::move(window), settings, options);
    // On failure start has already filled in error, and the frontend's destructor detaches the
    // sound and closes the window.
    if (!frontend->start(options, error)) return nullptr;
    return frontend;
}

#else

// Stands in when the build has no SDL: it always fails, with a message that names the way to run
// without a window.
std::unique_ptr<Frontend> launchWindowed(pk::Application&, const Options&, std::string& error) {
    error = "this build has no SDL2, so it cannot open a window; run with --headless";
    return nullptr;
}

#endif
