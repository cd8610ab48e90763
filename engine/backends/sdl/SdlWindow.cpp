// Backend contract (engine/backend/README.md) kept here, and the test that shows each item:
//  3 the frame: the size asked for, else the drawable    SdlWindowTest.FrameIsTheDrawableAtLaunch
//  4 a picture only when it changed or the window lost   SdlWindowTest.PresentsOnlyAChangedPictureOrOneTheWindowLost,
//    it; a part redrawn is the whole picture             SdlWindowPictureTest.APartRedrawnShowsTheSamePictureAsAWholeDrawing,
//                                                        SdlWindowPictureTest.AWindowThatLostItsPictureIsDrawnWhole
//  5 decode ahead of the first draw, upload between      SdlWindowTest.ATextureMadeKnownIsUploadedBeforeItsFirstDraw
//    frames; the frame drawn letterboxed                 SdlWindowPictureTest.APictureIsDrawnStraightIntoTheLetterboxedWindow
//  6 one touch (left mouse or a finger), design units,   SdlWindowTest.LeftMouseIsTheTouchInDesignUnitsYUp,
//    y up, through the letterbox                         SdlWindowTest.OneFingerAtATimeAndNoMouseCopiesOfIt,
//                                                        SdlWindowTest.ResizedWindowLetterboxesInput
//  7 keys as engine codes, only moves repeat             SdlWindowTest.KeysBecomeEngineCodesAndOnlyMovesRepeat
//  8 background and foreground once per change; closing  SdlWindowTest.MinimiseRestoreAndBackgroundEventsCallTheAppOncePerChange,
//    is a background call, then the end                  SdlWindowTest.ClosingGoesToTheBackgroundFirstAndEndsPolling,
//                                                        SdlWindowTest.ClosingWhileMinimisedDoesNotLeaveTwice
//  screenshots                                           SdlWindowTest.F12ScreenshotsWithinASecondGetNamesOfTheirOwn,
//                                                        SdlWindowPictureTest.ScreenshotIsTheFrameAsPresented

#include <pk/sdl/SdlWindow.h>

#include <pk/sdl/Screenshot.h>
#include <pk/sdl/SdlKeys.h>

#include <pk/app/Application.h>
#include <pk/backend/InputDelivery.h>
#include <pk/backend/DecodeAhead.h>
#include <pk/backend/PartRedraw.h>
#include <pk/base/Log.h>
#include <pk/base/WorkQueue.h>
#include <pk/files/FileWriter.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <ctime>
#include <filesystem>

namespace pk {

namespace {

constexpr Uint32 VIDEO_SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
// After each frame, pictures that have finished decoding are uploaded for this long at most, so
// that the frame that first shows them does not have to.
constexpr double UPLOAD_AHEAD_SECONDS = 0.003;
// How long after opening a move may still be the window manager's framing of the new window.
constexpr Uint64 FRAME_WAIT_MS = 2000;

// SDL applies these settings when it makes a GL window or context, so open calls this before
// SDL_CreateWindow.
void requestSurfaceAttributes() {
    const SurfaceAttributes wanted = Application::getSurfaceAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, wanted.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, wanted.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, wanted.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, wanted.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, wanted.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, wanted.stencil);
    // Multisampling takes two settings: a wish for 4 samples gives 1 buffer and 4 samples, a wish
    // for 0 gives 0 and 0.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, wanted.multisamples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, wanted.multisamples);
}

// Accelerated with vsync where there is a GPU; the software renderer keeps a plain X server working.
SDL_Renderer* rendererFor(SDL_Window* window) {
    // The order is the preference, and the first set SDL accepts wins. Both ask for
    // render-to-texture, since createRenderer needs a target texture.
    const Uint32 tries[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE,
                            SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE};
    for (Uint32 flags : tries) {
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) return renderer;
    }
    return nullptr;
}

// SDL falls back to drivers that draw nowhere when there is no display; a player would get an
// invisible game, so they count only when asked for by name (SDL_VIDEODRIVER, as tests do).
bool drawsNowhereUnasked() {
    // SDL gives null while no video driver is running, and a std::string must not be built from
    // null.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL_GetHint also reads the environment variable, so either way of naming a driver counts as
    // asking.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return (driver == "offscreen" || driver == "dummy") && !(asked && *asked);
}

// "ID-DATE-TIME.png" (ID the program's); two presses within a second get names of their own:
// "ID-DATE-TIME-2.png" and on.
std::string timestampedScreenshotName() {
    std::time_t now = std::time(nullptr);
    char time[32];
    std::strftime(time, sizeof time, "%Y%m%d-%H%M%S", std::localtime(&now));
    const std::string stamp = Application::getProgramName().id + "-" + time;
    std::string name = stamp + ".png";
    // Counting starts at 2 because the plain name is the first copy. If the plain name and "-2"
    // both exist, the loop ends at "-3". The name has no folder, so the working directory is
    // searched.
    for (int copy = 2; std::filesystem::exists(name); ++copy) name = stamp + "-" + std::to_string(copy) + ".png";
    return name;
}

// Calling an empty std::function throws, so this check is what makes observers optional;
// setBackground passes an empty one.
void notify(const std::function<void(const WindowInput&)>& observer, const WindowInput& input) {
    if (observer) observer(input);
}

} // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(VIDEO_SUBSYSTEMS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (drawsNowhereUnasked()) {
        SDL_QuitSubSystem(VIDEO_SUBSYSTEMS);
        error = "no display found";
        return nullptr;
    }
    std::unique_ptr<SdlWindow> self(new SdlWindow());
    requestSurfaceAttributes();
    const SDL_Rect where = chooseWindowRect(options.width, options.height, options.remembered, SdlDisplays());
    const std::string& title = options.title.empty() ? Application::getProgramName().title : options.title;
    self->window_ = SDL_CreateWindow(title.c_str(), where.x, where.y, where.w, where.h,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!self->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    if (where.x != SDL_WINDOWPOS_CENTERED) self->unframed_ = Unframed{options, SDL_GetTicks64() + FRAME_WAIT_MS};
    // The frame is the size asked for; without one, the drawable the window got.
    int width = options.width, height = options.height;
    if (width <= 0 || height <= 0) SDL_GetWindowSizeInPixels(self->window_, &width, &height);
    self->frame_ = Size(static_cast<float>(width), static_cast<float>(height));
    // The main thread keeps a core of its own: on two cores, a second decoder sharing it slowed
    // the renderer's start-up more than its decodes saved.
    const size_t cores = WorkQueue::workersForThisMachine();
    self->decoder_ = std::make_unique<ImageDecoder>(cores > 1 ? cores - 1 : 1);
    // A picture for a later screen (a popup, the countdown) waits for the first frame: on two
    // cores its decode would hold up the start-up that the first screen's pictures need.
    self->decoder_->hold();
    setDecodeAhead([decoder = self->decoder_.get()](const Texture& texture) { decoder->decodeAhead(texture); });
    if (options.remembered && options.remembered->fullscreen && options.width <= 0) self->setFullscreen(true);
    return self;
}

bool SdlWindow::createRenderer(std::string& error) {
    renderer_ = rendererFor(window_);
    if (!renderer_) {
        error = SDL_GetError();
        return false;
    }
    drawer_ = std::make_unique<DrawListRenderer>(renderer_, decoder_.get());
    subBuffer_ = SubBufferCopy::find(window_, renderer_);
    if (subBuffer_) logNote("window: a change is drawn and shown in its own area of the back buffer");
    return true;
}

void SdlWindow::decodeFirst(const DrawList& firstPicture) { decoder_->decodeFirst(firstPicture); }

// While full screen, the rectangle comes from windowed_, so what gets remembered is the window's
// own place and not the size of the display.
WindowPlace SdlWindow::place() const {
    WindowPlace place;
    // SDL reports a failed query as a negative index, which becomes display 0.
    place.display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    place.fullscreen = isFullscreen();
    SDL_Rect at = windowed_;
    if (!place.fullscreen) {
        SDL_GetWindowPosition(window_, &at.x, &at.y);
        SDL_GetWindowSize(window_, &at.w, &at.h);
    }
    place.x = at.x;
    place.y = at.y;
    place.width = at.w;
    place.height = at.h;
    return place;
}

// A window manager puts a new window's frame where its client area was asked to go, which moved
// the client down by the title bar at every launch; once the frame's size is known, the client
// area goes back where it was asked to, frame and all on the screen.
void SdlWindow::placeClientArea() {
    WindowFrame frame;
    const bool known = SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) == 0 &&
                       (frame.top | frame.left | frame.bottom | frame.right) != 0;
    // The manager tells the frame's size a little after the window opens; without a manager
    // (or with one that draws no frames) it never does.
    if (!known && SDL_GetTicks64() < unframed_->until) return;
    const WindowOptions asked = unframed_->asked;
    unframed_.reset();
    if (!known || isFullscreen()) return;
    const SDL_Rect wanted = chooseWindowRect(asked.width, asked.height, asked.remembered, SdlDisplays(), frame);
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &width, &height);
    if (width != wanted.w || height != wanted.h) SDL_SetWindowSize(window_, wanted.w, wanted.h);
    if (x != wanted.x || y != wanted.y) SDL_SetWindowPosition(window_, wanted.x, wanted.y);
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so one test covers both kinds of full screen.
bool SdlWindow::isFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlWindow::setFullscreen(bool fullscreen) {
    // Without this, a second call with true would overwrite windowed_ with the full-screen
    // rectangle.
    if (fullscreen == isFullscreen()) return;
    // Recorded before the switch, because afterwards SDL reports the full-screen rectangle; place
    // reads it later.
    if (fullscreen) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
    // The desktop kind keeps the display's resolution, so no mode change takes place.
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("window: cannot switch full screen: %s", SDL_GetError());
    }
}

SdlWindow::~SdlWindow() {
    setDecodeAhead({});
    drawer_.reset();
    decoder_.reset();
    if (kept_) SDL_DestroyTexture(kept_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    gamepads_.closeAll();
    if (gamepadsReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(VIDEO_SUBSYSTEMS);
}

bool SdlWindow::pollEvents(Application& app, const std::function<void(const WindowInput&)>& observer) {
    SDL_Event event;
    if (justWaited_) {
        while (!closed_ && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            handle(event, app, observer);
    } else {
        while (!closed_ && SDL_PollEvent(&event)) handle(event, app, observer);
    }
    justWaited_ = false;
    if (unframed_) placeClientArea();
    std::vector<Gamepads::KeyChange> repeats;
    gamepads_.step(repeats);
    deliverKeys(repeats, observer);
    return !closed_;
}

void SdlWindow::handle(const SDL_Event& event, Application& app,
                       const std::function<void(const WindowInput&)>& observer) {
    std::vector<Gamepads::KeyChange> changes;
    if (gamepads_.handle(event, changes)) {
        deliverKeys(changes, observer);
        return;
    }
    switch (event.type) {
    case SDL_QUIT:
        // Closing is leaving for good: save as a phone would when the game goes away.
        goBackground(app, observer);
        closed_ = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND: goBackground(app, observer); break;
    case SDL_APP_DIDENTERFOREGROUND: goForeground(app, observer); break;
    case SDL_WINDOWEVENT: handleWindowEvent(event.window, app, observer); break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The kept frame's pixels are gone with the renderer's targets.
        keptFresh_ = false;
        windowLost_ = true;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: handleKey(event.key, observer); break;
    default: handlePointer(event, observer); break;
    }
}

void SdlWindow::handleWindowEvent(const SDL_WindowEvent& event, Application& app,
                                  const std::function<void(const WindowInput&)>& observer) {
    // The window system may have dropped or reshaped what the window showed.
    constexpr Uint8 LOSING_THE_PICTURE[] = {SDL_WINDOWEVENT_SHOWN,          SDL_WINDOWEVENT_EXPOSED,
                                            SDL_WINDOWEVENT_RESIZED,        SDL_WINDOWEVENT_SIZE_CHANGED,
                                            SDL_WINDOWEVENT_MAXIMIZED,      SDL_WINDOWEVENT_RESTORED,
                                            SDL_WINDOWEVENT_DISPLAY_CHANGED};
    if (std::find(std::begin(LOSING_THE_PICTURE), std::end(LOSING_THE_PICTURE), event.event) !=
        std::end(LOSING_THE_PICTURE))
        windowLost_ = true;
    if (event.event == SDL_WINDOWEVENT_MINIMIZED) goBackground(app, observer);
    if (event.event == SDL_WINDOWEVENT_RESTORED) goForeground(app, observer);
}

// The window's own keys are dealt with before the background_ test, so full screen and screenshots
// work even while the game ignores input. The rest goes to the engine through the key table.
void SdlWindow::handleKey(const SDL_KeyboardEvent& event, const std::function<void(const WindowInput&)>& observer) {
    const bool altEnter = event.keysym.sym == SDLK_RETURN && (event.keysym.mod & KMOD_ALT) != 0;
    if (event.keysym.sym == SDLK_F11 || altEnter) {
        // Key repeats are left out, or holding F11 would flip the mode back and forth. The release
        // is swallowed as well.
        if (event.type == SDL_KEYDOWN && !event.repeat) setFullscreen(!isFullscreen());
        return;
    }
    if (event.keysym.sym == SDLK_F12) {
        if (event.type != SDL_KEYDOWN || event.repeat) return;
        const std::string name = timestampedScreenshotName();
        if (saveScreenshot(name)) log("screenshot: saved %s", name.c_str());
        return;
    }
    const KeyCode key = keyCodeFromSdl(event.keysym.sym);
    // Keys without a table entry end here, and so do game keys while in the background, releases
    // included.
    if (key == KeyCode::None || background_) return;
    if (event.type == SDL_KEYUP) {
        InputDelivery().keyReleased(key);
        return;
    }
    // SDL sends a held key as further key-down events; they count as new presses just for the keys
    // that keyRepeatsWhenHeld accepts.
    if (event.repeat && !keyRepeatsWhenHeld(key)) return;
    InputDelivery().keyPressed(key);
    // The observer hears of presses only; releases returned above.
    notify(observer, {WindowInput::KEY_PRESSED, {}, key});
}

// Changes from controller events and from gamepads_.step both pass through here, so the background
// silences them as it does the keyboard.
void SdlWindow::deliverKeys(const std::vector<Gamepads::KeyChange>& changes,
                            const std::function<void(const WindowInput&)>& observer) {
    if (background_) return;
    for (const Gamepads::KeyChange& change : changes) {
        if (!change.pressed) {
            InputDelivery().keyReleased(change.key);
            continue;
        }
        InputDelivery().keyPressed(change.key);
        notify(observer, {WindowInput::KEY_PRESSED, {}, change.key});
    }
}

// pointer_ goes from None to Mouse or Finger on a press and back on its release; other presses are
// ignored in between. With finger A down, finger B's press is dropped and its moves fail the
// finger_ test. After A lifts, B still does nothing until it is put down again.
void SdlWindow::handlePointer(const SDL_Event& event, const std::function<void(const WindowInput&)>& observer) {
    // Finger positions come as fractions of the window.
    const auto fingerPoint = [this](const SDL_TouchFingerEvent& finger) {
        // Scaling by the size in window points, not pixels, puts fingers in the same units as the
        // mouse, so both can share windowPointToDesign.
        int width = 0, height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        return Vec2(finger.x * float(width), finger.y * float(height));
    };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Touch screens also send mouse events; the finger events already carry those touches.
        if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID ||
            pointer_ != Pointer::None)
            return;
        pointer_ = Pointer::Mouse;
        touch(WindowInput::TOUCH_BEGAN, Vec2(float(event.button.x), float(event.button.y)), observer);
        break;
    case SDL_MOUSEMOTION:
        // Motion without an accepted press is hovering, which the game does not get.
        if (pointer_ != Pointer::Mouse || event.motion.which == SDL_TOUCH_MOUSEID) return;
        touch(WindowInput::TOUCH_MOVED, Vec2(float(event.motion.x), float(event.motion.y)), observer);
        break;
    case SDL_MOUSEBUTTONUP:
        if (pointer_ != Pointer::Mouse || event.button.button != SDL_BUTTON_LEFT ||
            event.button.which == SDL_TOUCH_MOUSEID)
            return;
        pointer_ = Pointer::None;
        touch(WindowInput::TOUCH_ENDED, Vec2(float(event.button.x), float(event.button.y)), observer);
        break;
    case SDL_FINGERDOWN:
        if (pointer_ != Pointer::None) return;
        pointer_ = Pointer::Finger;
        finger_ = event.tfinger.fingerId;
        touch(WindowInput::TOUCH_BEGAN, fingerPoint(event.tfinger), observer);
        break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (pointer_ != Pointer::Finger || event.tfinger.fingerId != finger_) return;
        const bool up = event.type == SDL_FINGERUP;
        if (up) pointer_ = Pointer::None;
        touch(up ? WindowInput::TOUCH_ENDED : WindowInput::TOUCH_MOVED, fingerPoint(event.tfinger), observer);
        break;
    }
    default: break;
    }
}

// Mouse and finger both end here. The observer gets the point in design coordinates, after the
// engine has had it.
void SdlWindow::touch(WindowInput::Kind kind, Vec2 windowPoint,
                      const std::function<void(const WindowInput&)>& observer) {
    if (background_) return;
    const Vec2 at = windowPointToDesign(windowPoint);
    // One ID is enough, as handlePointer lets a single pointer through at a time.
    constexpr int TOUCH_ID = 0;
    if (kind == WindowInput::TOUCH_BEGAN) InputDelivery().touchBegan(TOUCH_ID, at);
    if (kind == WindowInput::TOUCH_MOVED) InputDelivery().touchMoved(TOUCH_ID, at);
    if (kind == WindowInput::TOUCH_ENDED) InputDelivery().touchEnded(TOUCH_ID, at);
    notify(observer, {kind, at});
}

// Goes from window points to drawable pixels, then through the letterbox to the frame, then to the
// design. In a 400 × 800 window with an 800 × 1600 drawable, the point 100, 200 becomes pixel 200,
// 400 before the letterbox step.
Vec2 SdlWindow::windowPointToDesign(Vec2 point) const {
    int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    // A window without area would make the scaling divide by zero.
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    // Mouse positions are in window points; on high-DPI screens the drawable has more pixels.
    const Vec2 output(point.x * static_cast<float>(outputWidth) / static_cast<float>(windowWidth),
                      point.y * static_cast<float>(outputHeight) / static_cast<float>(windowHeight));
    // This must be the same fit as in showFrame, or touches would land beside what the player
    // sees.
    const Letterbox box = Letterbox::fit(frame_, Size(float(outputWidth), float(outputHeight)));
    return FrameMapping::fromDirector().toDesign(box.toFrame(output, frame_));
}

// Acts once per trip to the background, whether it came from minimising, the system, closing or
// setBackground. The touch is cancelled before the app is told, and the flush follows
// enterBackground so that it covers writes queued there.
void SdlWindow::goBackground(Application& app, const std::function<void(const WindowInput&)>& observer) {
    if (background_) return;
    background_ = true;
    // The finger or button that is down now lifts where we no longer listen.
    pointer_ = Pointer::None;
    InputDelivery().cancelTouch();
    app.enterBackground();
    // A phone may end an app in the background without asking: the saves go to disk now.
    FileWriter::getInstance()->flush();
    notify(observer, {WindowInput::BACKGROUND, {}});
}

// Undoes goBackground, and does nothing unless the window is in the background. Input is let in
// again before the app is told.
void SdlWindow::goForeground(Application& app, const std::function<void(const WindowInput&)>& observer) {
    if (!background_) return;
    background_ = false;
    app.enterForeground();
    notify(observer, {WindowInput::FOREGROUND, {}});
}

// Switches on the caller's word instead of an event; the empty observer means that no WindowInput
// is reported.
void SdlWindow::setBackground(Application& app, bool background) {
    if (background) {
        goBackground(app, {});
    } else {
        goForeground(app, {});
    }
}

bool SdlWindow::waitForEvents(double seconds, Application& app,
                              const std::function<void(const WindowInput&)>& observer) {
    SDL_Event event;
    const int milliseconds = std::max(0, static_cast<int>(std::ceil(seconds * 1000)));
    justWaited_ = true;
    if (closed_ || !SDL_WaitEventTimeout(&event, milliseconds)) return !closed_;
    handle(event, app, observer);
    while (!closed_ && SDL_PollEvent(&event)) handle(event, app, observer);
    return !closed_;
}

bool SdlWindow::present(const DrawList& list) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (width != shownOutput_.w || height != shownOutput_.h) windowLost_ = true;
    const bool changed = shown_.replaceIfChanged(list);
    const bool shows = changed || windowLost_ || settling_;
    if (shows) {
        shownOutput_ = {0, 0, width, height};
        if (!subBuffer_) {
            showPicture(list, changed);
            SDL_RenderPresent(renderer_);
        } else if (windowLost_) {
            swapWhole(list);
        } else {
            showInBackBuffer(list, changed && !settling_);
        }
        windowLost_ = false;
    }
    workAhead();
    return shows;
}

// Only a swap lets the driver fit its back buffer to the window again. After one the buffer's
// pixels are the driver's, so the next present draws the whole frame and copies it out.
void SdlWindow::swapWhole(const DrawList& list) {
    drawStraight(list);
    SDL_RenderPresent(renderer_);
    settling_ = true;
}

// The back buffer holds the picture last shown, pixel for pixel: a change is drawn there inside
// its own area only, and only that area is shown.
void SdlWindow::showInBackBuffer(const DrawList& list, bool inPart) {
    const SDL_Rect view = letterboxView();
    const FrameMapping mapping = scaledMapping(float(view.w) / frame_.width);
    const std::optional<SDL_Rect> part = inPart && view.w > 0 ? changedPart(mapping, view) : std::nullopt;
    if (!part) {
        drawStraight(list);
        if (settling_) subBuffer_->fitted();
        settling_ = false;
        subBuffer_->show(shownOutput_);
        return;
    }
    // A change wholly outside the frame leaves its pixels as they were.
    if (part->w <= 0 || part->h <= 0) return;
    SDL_RenderSetViewport(renderer_, &view);
    fillAndDraw(list, &*part, mapping);
    SDL_RenderSetViewport(renderer_, nullptr);
    subBuffer_->show({view.x + part->x, view.y + part->y, part->w, part->h});
}

// A change within a small part of the frame is redrawn there only, into the kept frame, which is
// then copied to the window; a large one goes straight into the window, which saves the copy.
// Without a way to show part of the back buffer, its content is never trusted from one present
// to the next.
void SdlWindow::showPicture(const DrawList& list, bool changed) {
    std::optional<SDL_Rect> part =
        changed ? changedPart(FrameMapping::fromDirector(), {0, 0, int(frame_.width), int(frame_.height)})
                : std::nullopt;
    // A change wholly outside the frame leaves its pixels as they were.
    if (!changed || (part && (part->w <= 0 || part->h <= 0))) {
        if (keptFresh_) {
            copyKeptFrame();
        } else {
            drawStraight(list);
        }
        return;
    }
    if (part && float(part->w * part->h) * 2 > frame_.width * frame_.height) part.reset();
    if (part && keepFrame()) {
        drawKeptFrame(list, keptFresh_ ? &*part : nullptr);
        copyKeptFrame();
    } else {
        drawStraight(list);
        keptFresh_ = false;
    }
}

// The pixels of `area` (its own origin) that the last change touched, drawn with `mapping`;
// none when the whole picture must be drawn, an empty rectangle when the change lies outside.
std::optional<SDL_Rect> SdlWindow::changedPart(const FrameMapping& mapping, const SDL_Rect& area) const {
    const std::optional<Rect> part = shown_.changedPixels(mapping, float(area.w), float(area.h));
    if (!part) return std::nullopt;
    return SDL_Rect{int(part->origin.x), int(part->origin.y), int(part->size.width), int(part->size.height)};
}

bool SdlWindow::keepFrame() {
    if (!kept_) {
        kept_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, int(frame_.width),
                                  int(frame_.height));
        if (!kept_) return false;
        SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(kept_, SDL_ScaleModeLinear);
        keptFresh_ = false;
    }
    return true;
}

void SdlWindow::drawKeptFrame(const DrawList& list, const SDL_Rect* part) {
    SDL_SetRenderTarget(renderer_, kept_);
    fillAndDraw(list, part, FrameMapping::fromDirector());
    SDL_SetRenderTarget(renderer_, nullptr);
    keptFresh_ = true;
}

// Black under the picture within `part` (null: the whole target or viewport), then the list
// clipped to it. Under a quad that hides the whole part, neither the black nor what lies
// beneath it shows: drawing starts there.
void SdlWindow::fillAndDraw(const DrawList& list, const SDL_Rect* part, const FrameMapping& mapping) {
    SDL_RenderSetClipRect(renderer_, part);
    const std::optional<size_t> cover =
        part ? topCover(list, mapping, Rect(float(part->x), float(part->y), float(part->w), float(part->h)))
             : std::nullopt;
    if (!cover) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, part);
    }
    drawer_->draw(list, mapping, cover.value_or(0));
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlWindow::copyKeptFrame() {
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const Letterbox box = Letterbox::fit(frame_, Size(float(shownOutput_.w), float(shownOutput_.h)));
    const SDL_FRect where{box.x, box.y, box.width, box.height};
    SDL_RenderCopyF(renderer_, kept_, nullptr, &where);
}

// The frame's place in the drawable, in whole pixels.
SDL_Rect SdlWindow::letterboxView() const {
    const Letterbox box = Letterbox::fit(frame_, Size(float(shownOutput_.w), float(shownOutput_.h)));
    return {int(std::lround(box.x)), int(std::lround(box.y)), int(std::lround(box.width)),
            int(std::lround(box.height))};
}

// Letterboxed by the viewport: no frame-sized copy in between.
void SdlWindow::drawStraight(const DrawList& list) {
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect view = letterboxView();
    if (view.w <= 0 || view.h <= 0) return;
    SDL_RenderSetViewport(renderer_, &view);
    drawer_->draw(list, scaledMapping(float(view.w) / frame_.width));
    SDL_RenderSetViewport(renderer_, nullptr);
}

FrameMapping SdlWindow::scaledMapping(float scale) { return FrameMapping::fromDirector().scaledBy(scale); }

void SdlWindow::workAhead() {
    // Scanning for controllers takes milliseconds that the first frame should not wait for.
    if (!gamepadsAsked_) startGamepads();
    decoder_->release();
    drawer_->uploadAhead(UPLOAD_AHEAD_SECONDS);
}

void SdlWindow::startGamepads() {
    // Set before the attempt, so a failure is logged once and not tried again after each frame.
    gamepadsAsked_ = true;
    // Controllers already plugged in arrive as "added" events, like those plugged in later.
    gamepadsReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!gamepadsReady_) log("gamepad: no controllers: %s", SDL_GetError());
}

bool SdlWindow::saveScreenshot(const std::string& path) { return saveScreenshot(path, shown_.picture()); }

bool SdlWindow::saveScreenshot(const std::string& path, const DrawList& list) {
    // The frame at its own size, whatever the window's: drawn for the occasion, then let go.
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                            int(frame_.width), int(frame_.height));
    SurfacePtr pixels(
        SDL_CreateRGBSurfaceWithFormat(0, int(frame_.width), int(frame_.height), 32, SDL_PIXELFORMAT_RGBA32));
    bool read = false;
    if (target && pixels && SDL_SetRenderTarget(renderer_, target) == 0) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        drawer_->draw(list, FrameMapping::fromDirector());
        read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels->pixels, pixels->pitch) == 0;
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    if (target) SDL_DestroyTexture(target);
    // The window's buffer may have been touched on the way: the next present shows it again.
    windowLost_ = true;
    if (!read) {
        log("%s: cannot read the frame for the screenshot: %s", path.c_str(), SDL_GetError());
        return false;
    }
    return savePng(pixels.get(), path);
}

} // namespace pk
