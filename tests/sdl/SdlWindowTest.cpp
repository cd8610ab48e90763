// The desktop window on SDL's offscreen video driver: input reaches design units through the
// letterbox, keys map to engine codes, and minimising, restoring and closing reach the application.
// Its pictures also under an X server of the test's own, where changes are shown in place.

#include <pk/sdl/Screenshot.h>

#include "TestPictures.h"
#include "XWindowPixels.h"
#include "support/TempPath.h"
#include "support/VirtualDisplay.h"
#include <pk/sdl/SdlKeys.h>
#include <pk/sdl/SdlWindow.h>

#include <pk/app/Application.h>
#include <pk/backend/TextureHandle.h>
#include <pk/render/Texture.h>
#include <pk/sched/Director.h>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace pk;

// Stands in for the game: it keeps the life-cycle calls in the order they came, so a test compares
// the whole sequence and catches a doubled or missing call.
class CountingApp : public Application {
public:
    bool launch() override { return true; }
    void enterBackground() override { calls.push_back("background"); }
    void enterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

// 90 × 160 pixels show the 1136-unit design height: one pixel is 1136/160 = 7.1 units.
constexpr float UNITS_PER_PIXEL = 1136.0f / 160;

// A 90 × 160 window with its renderer on SDL_VIDEODRIVER's driver, the director laid out for it;
// null, with the reason in `error`, when either cannot be made.
std::unique_ptr<SdlWindow> openDesignWindow(std::string& error) {
    std::unique_ptr<SdlWindow> window = SdlWindow::open(WindowOptions{90, 160, "test", {}}, error);
    if (!window || !window->createRenderer(error)) return nullptr;
    Director* director = Director::getInstance();
    director->reset();
    director->setFrameSize(window->frameSize());
    director->setDesignResolutionSize(640, 1136, ResolutionPolicy::FixedHeight);
    return window;
}

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        window = openDesignWindow(error);
        ASSERT_TRUE(window) << error;
        poll();
        seen.clear();
        app.calls.clear();
    }

    // Handles everything queued so far and appends it to seen. The result turns false once a quit
    // event has been met.
    bool poll() {
        return window->pollEvents(app, [this](const WindowInput& input) { seen.push_back(input); });
    }

    // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error. The assertion leaves this helper, not the test that called it.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so a motion and a button press have to be filled in through
        // different members.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        return e;
    }

    // SDL gives finger positions as fractions of the window, not pixels: (0.5, 1.0) is the middle
    // of the bottom edge, the same place as the mouse at (45, 160).
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    static SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }

    static SDL_Event windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    static SDL_Event plain(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    }

    void expectTouch(size_t index, WindowInput::Kind kind, Vec2 design) {
        // A failure here returns from this helper alone, so the tests assert the size of seen
        // first. The half-unit tolerance below is far under one pixel's 7.1 units, so an error of
        // a single pixel fails.
        ASSERT_LT(index, seen.size());
        EXPECT_EQ(seen[index].kind, kind) << "input " << index;
        EXPECT_NEAR(seen[index].location.x, design.x, 0.5f) << "input " << index;
        EXPECT_NEAR(seen[index].location.y, design.y, 0.5f) << "input " << index;
    }

    CountingApp app;
    std::unique_ptr<SdlWindow> window;
    std::vector<WindowInput> seen;
};

TEST_F(SdlWindowTest, FrameIsTheDrawableAtLaunch) { EXPECT_EQ(window->frameSize(), Size(90, 160)); }

// SDL counts y down from the top and the design counts up from the bottom: y 160 gives (160 − 160)
// × 7.1 = 0, y 80 gives 568 and y 0 gives 1136. Of the five events the right button and the last
// motion must leave no trace.
TEST_F(SdlWindowTest, LeftMouseIsTheTouchInDesignUnitsYUp) {
    push(mouse(SDL_MOUSEBUTTONDOWN, 45, 160));
    push(mouse(SDL_MOUSEMOTION, 45, 80));
    push(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    push(mouse(SDL_MOUSEBUTTONUP, 0, 0));
    // mouse() marks every motion with the left button held, so this one has to be dropped because
    // of the release before it, not because of its button state.
    push(mouse(SDL_MOUSEMOTION, 20, 20)); // no button held: not a touch
    EXPECT_TRUE(poll());
    ASSERT_EQ(seen.size(), 3u);
    expectTouch(0, WindowInput::TOUCH_BEGAN, {45 * UNITS_PER_PIXEL, 0});
    expectTouch(1, WindowInput::TOUCH_MOVED, {45 * UNITS_PER_PIXEL, 568});
    expectTouch(2, WindowInput::TOUCH_ENDED, {0, 1136});
}

TEST_F(SdlWindowTest, ResizedWindowLetterboxesInput) {
    // The scale is the smaller of 180/90 and 160/160, so 1, and the bars are (180 − 90) / 2 = 45
    // pixels. Window x 90 is therefore frame x 45, x 45 is the frame's left edge and x 135 its
    // right edge, 90 × 7.1 = 639 units.
    SDL_SetWindowSize(window->sdlWindow(), 180, 160);
    // Twice as wide: the frame keeps its shape in the middle, with 45-pixel bars either side.
    push(mouse(SDL_MOUSEBUTTONDOWN, 90, 80));
    push(mouse(SDL_MOUSEMOTION, 45, 160));
    push(mouse(SDL_MOUSEBUTTONUP, 135, 0));
    EXPECT_TRUE(poll());
    ASSERT_EQ(seen.size(), 3u);
    expectTouch(0, WindowInput::TOUCH_BEGAN, {45 * UNITS_PER_PIXEL, 568});
    expectTouch(1, WindowInput::TOUCH_MOVED, {0, 0});
    expectTouch(2, WindowInput::TOUCH_ENDED, {90 * UNITS_PER_PIXEL, 1136});
}

TEST_F(SdlWindowTest, OneFingerAtATimeAndNoMouseCopiesOfIt) {
    push(finger(SDL_FINGERDOWN, 7, 0.5f, 1.0f));
    // SDL can send a mouse event as a copy of a touch and marks it with SDL_TOUCH_MOUSEID. Taken
    // as a real press, it would begin the same touch twice.
    push(mouse(SDL_MOUSEBUTTONDOWN, 45, 160, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    push(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f)); // a second finger is ignored
    push(finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f));
    push(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    push(mouse(SDL_MOUSEBUTTONDOWN, 10, 10)); // the mouse waits for the finger
    push(finger(SDL_FINGERUP, 8, 0.2f, 0.2f));
    // Finger 7 began the touch, so its release ends it; finger 8 lifting one event earlier must
    // not.
    push(finger(SDL_FINGERUP, 7, 0.0f, 0.0f));
    EXPECT_TRUE(poll());
    ASSERT_EQ(seen.size(), 3u);
    expectTouch(0, WindowInput::TOUCH_BEGAN, {45 * UNITS_PER_PIXEL, 0});
    expectTouch(1, WindowInput::TOUCH_MOVED, {45 * UNITS_PER_PIXEL, 568});
    expectTouch(2, WindowInput::TOUCH_ENDED, {0, 1136});
}

TEST_F(SdlWindowTest, KeysBecomeEngineCodesAndOnlyMovesRepeat) {
    push(key(SDL_KEYDOWN, SDLK_LEFT));
    push(key(SDL_KEYDOWN, SDLK_LEFT, true));
    push(key(SDL_KEYUP, SDLK_LEFT));
    push(key(SDL_KEYDOWN, SDLK_SPACE));
    push(key(SDL_KEYDOWN, SDLK_SPACE, true)); // holding space must not drop piece after piece
    push(key(SDL_KEYDOWN, SDLK_q));
    push(key(SDL_KEYDOWN, SDLK_AC_BACK));
    EXPECT_TRUE(poll());
    std::vector<KeyCode> pressed;
    for (const WindowInput& input : seen) {
        // Releases must not show up at all: a key-up passed on would fail here or lengthen the
        // list below.
        EXPECT_EQ(input.kind, WindowInput::KEY_PRESSED);
        pressed.push_back(input.key);
    }
    // Left counts twice, for the press and its repeat, and Space once in spite of its repeat. The
    // q key has no engine code and so yields no input.
    EXPECT_EQ(pressed, (std::vector<KeyCode>{KeyCode::LeftArrow, KeyCode::LeftArrow, KeyCode::Space, KeyCode::Back}));
}

// keyCodeFromSdl is a free function, so no window is needed. Keys the engine has no use for must
// give None, and a keypad digit gives the same code as the digit in the top row.
TEST(SdlKeys, TableCoversTheGamesKeys) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode want;
    };
    const Case cases[] = {
        {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_RIGHT, KeyCode::RightArrow}, {SDLK_UP, KeyCode::UpArrow},
        {SDLK_DOWN, KeyCode::DownArrow}, {SDLK_SPACE, KeyCode::Space},      {SDLK_BACKSPACE, KeyCode::Backspace},
        {SDLK_ESCAPE, KeyCode::Escape},  {SDLK_AC_BACK, KeyCode::Escape},   {SDLK_p, KeyCode::P},
        {SDLK_0, KeyCode::Key0},         {SDLK_9, KeyCode::Key9},           {SDLK_KP_4, KeyCode::Key4},
        {SDLK_q, KeyCode::None},         {SDLK_F12, KeyCode::None},         {SDLK_RETURN, KeyCode::Enter},
    };
    for (const Case& c : cases) EXPECT_EQ(keyCodeFromSdl(c.sdl), c.want) << SDL_GetKeyName(c.sdl);
    // The cases above compare names, so they would still pass if the enumerators were renumbered.
    // This one pins the number itself.
    EXPECT_EQ(static_cast<int>(keyCodeFromSdl(SDLK_1)), 77) << "the menu's digit shortcuts use 77-80";
}

// Two SDL events can report one change, so the second of each pair must do nothing: minimised then
// will-enter-background is one departure, restored then did-enter-foreground one return. The last
// two events are a full trip of their own, which makes four calls from eight events.
TEST_F(SdlWindowTest, MinimiseRestoreAndBackgroundEventsCallTheAppOncePerChange) {
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    push(plain(SDL_APP_WILLENTERBACKGROUND));
    push(mouse(SDL_MOUSEBUTTONDOWN, 10, 10)); // nothing to touch while away
    push(key(SDL_KEYDOWN, SDLK_LEFT));
    push(windowEvent(SDL_WINDOWEVENT_RESTORED));
    push(plain(SDL_APP_DIDENTERFOREGROUND));
    push(plain(SDL_APP_WILLENTERBACKGROUND));
    push(plain(SDL_APP_DIDENTERFOREGROUND));
    EXPECT_TRUE(poll());
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
    // Each change also arrives as an input of its own. The click and the key pushed while away
    // would make this six.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].kind, WindowInput::BACKGROUND);
    EXPECT_EQ(seen[1].kind, WindowInput::FOREGROUND);
    EXPECT_FALSE(window->isInBackground());
}

TEST_F(SdlWindowTest, ClosingGoesToTheBackgroundFirstAndEndsPolling) {
    push(plain(SDL_QUIT));
    push(key(SDL_KEYDOWN, SDLK_LEFT));
    EXPECT_FALSE(poll());
    EXPECT_EQ(app.calls, std::vector<std::string>{"background"});
    EXPECT_EQ(seen.size(), 1u) << "nothing after the close is handled";
    // SDL's queue belongs to the process, not to the window, so anything left behind the quit
    // event is thrown away here.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(SdlWindowTest, ClosingWhileMinimisedDoesNotLeaveTwice) {
    // Goes to the background directly, without an event. The quit that follows must find the
    // window already away and add no second call.
    window->setBackground(app, true);
    push(plain(SDL_QUIT));
    EXPECT_FALSE(poll());
    EXPECT_EQ(app.calls, std::vector<std::string>{"background"});
}

// The window hears of every texture about to be drawn: its picture is decoded on a worker and
// uploaded between frames, before anything draws it.
TEST_F(SdlWindowTest, ATextureMadeKnownIsUploadedBeforeItsFirstDraw) {
    Texture* texture = TextureCache::getInstance()->addImage(PK_FIXTURES_DIR "/engine/fonts/tiny.png");
    ASSERT_TRUE(texture);
    for (int tries = 0; tries < 500 && !TextureHandle::get(*texture); ++tries) {
        window->present(DrawList{}); // the window works ahead after each present
        SDL_Delay(10);
    }
    EXPECT_NE(TextureHandle::get(*texture), nullptr);
}

// A solid quad of `width` × `height` design units with its lower-left corner at (x, y).
DrawQuad solidQuad(float x, float y, float width, float height, Color4B color) {
    DrawQuad q;
    q.corners[0] = Vec2(x, y);
    q.corners[1] = Vec2(x + width, y);
    q.corners[2] = Vec2(x + width, y + height);
    q.corners[3] = Vec2(x, y + height);
    q.color = color;
    return q;
}

// A quad over the frame's left half, in design units.
DrawList leftHalf(Color4B color) {
    DrawList list;
    list.add(solidQuad(0, 0, 320, 1136, color));
    return list;
}

TEST_F(SdlWindowTest, PresentsOnlyAChangedPictureOrOneTheWindowLost) {
    const DrawList green = leftHalf({0, 200, 0, 255}), red = leftHalf({200, 0, 0, 255});
    EXPECT_TRUE(window->present(green)) << "the first picture";
    EXPECT_FALSE(window->present(green)) << "the same picture again";
    EXPECT_TRUE(window->present(red));
    EXPECT_FALSE(window->present(red));
    struct Case {
        Uint8 event;
        bool presents;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT_EXPOSED, true},         {SDL_WINDOWEVENT_SHOWN, true},
        {SDL_WINDOWEVENT_SIZE_CHANGED, true},    {SDL_WINDOWEVENT_RESIZED, true},
        {SDL_WINDOWEVENT_MAXIMIZED, true},       {SDL_WINDOWEVENT_RESTORED, true},
        {SDL_WINDOWEVENT_DISPLAY_CHANGED, true}, {SDL_WINDOWEVENT_MOVED, false},
        {SDL_WINDOWEVENT_FOCUS_GAINED, false},   {SDL_WINDOWEVENT_ENTER, false},
    };
    for (const Case& c : cases) {
        push(windowEvent(c.event));
        poll();
        EXPECT_EQ(window->present(red), c.presents) << "window event " << int(c.event);
        EXPECT_FALSE(window->present(red)) << "and only once, after window event " << int(c.event);
    }
    SDL_SetWindowSize(window->sdlWindow(), 180, 160);
    EXPECT_TRUE(window->present(red)) << "a new drawable size, even unannounced";
    const auto path = pktest::tempPath("pk_sdl_window_between.png");
    ASSERT_TRUE(window->saveScreenshot(path.string(), green));
    EXPECT_TRUE(window->present(red)) << "a screenshot draws with the same renderer";
}

// A translucent backdrop over the whole frame and a small square at (x, y), in design units.
DrawList squareOnBackdrop(float x, float y) {
    DrawList list;
    list.add(solidQuad(0, 0, 640, 1136, {0, 0, 255, 128}));
    list.add(solidQuad(x, y, 100, 100, {255, 0, 0, 200}));
    return list;
}

SurfacePtr loadRgba(const std::filesystem::path& path) {
    SurfacePtr loaded(IMG_Load(path.c_str()));
    return SurfacePtr(loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr);
}

const uint8_t* pixelAt(const SDL_Surface& surface, int x, int y) {
    return static_cast<const uint8_t*>(surface.pixels) + y * surface.pitch + x * 4;
}

// Colour bytes of `frame` that differ by more than rounding from `shown` with the frame's left
// edge at `left`.
int differingBytes(const SDL_Surface& shown, const SDL_Surface& frame, int left = 0) {
    int differing = 0;
    for (int y = 0; y < frame.h; ++y) {
        for (int x = 0; x < frame.w; ++x) {
            for (int channel = 0; channel < 3; ++channel)
                differing += std::abs(pixelAt(shown, x + left, y)[channel] - pixelAt(frame, x, y)[channel]) > 3;
        }
    }
    return differing;
}

// Where the window draws: SDL's offscreen driver, which swaps a kept frame's copy, or an X server
// of the test's own, where GLX shows a change in its own area of the back buffer.
enum class Screen { Offscreen, Xvfb };

class SdlWindowPictureTest : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        if (GetParam() == Screen::Xvfb) {
            display.emplace(pktest::VirtualDisplay::Manager::None, "320x240x24");
            if (display->name().empty()) GTEST_SKIP() << "no X server for the window: " << display->missing();
            SDL_setenv("DISPLAY", display->name().c_str(), 1);
        }
        SDL_setenv("SDL_VIDEODRIVER", GetParam() == Screen::Xvfb ? "x11" : "offscreen", 1);
        std::string error;
        window = openDesignWindow(error);
        ASSERT_TRUE(window) << error;
        poll();
        // Otherwise the pictures below would pass through the swapping path on both screens.
        ASSERT_EQ(window->showsChangesInPlace(), GetParam() == Screen::Xvfb)
            << "GLX_MESA_copy_sub_buffer under Xvfb, nothing of the kind offscreen";
    }

    void poll() { window->pollEvents(app, {}); }

    void resize(int width, int height) {
        SDL_SetWindowSize(window->sdlWindow(), width, height);
        poll();
        int shownWidth = 0, shownHeight = 0;
        SDL_GetRendererOutputSize(SDL_GetRenderer(window->sdlWindow()), &shownWidth, &shownHeight);
        ASSERT_EQ(shownWidth, width);
        ASSERT_EQ(shownHeight, height);
    }

    // What the player sees: the X server's window, or the offscreen window's buffer.
    SurfacePtr shown() const {
        if (GetParam() == Screen::Xvfb) return pktest::xWindowPixels(window->sdlWindow());
        SDL_Renderer* renderer = SDL_GetRenderer(window->sdlWindow());
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(renderer, &width, &height);
        SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels->pixels, pixels->pitch) != 0)
            return {};
        return pixels;
    }

    // `list` drawn whole at the frame's size, as a screenshot draws it.
    SurfacePtr wholeDrawing(const DrawList& list) const {
        const auto path = pktest::tempPath("pk_sdl_window_whole.png");
        return window->saveScreenshot(path.string(), list) ? loadRgba(path) : nullptr;
    }

    // Spoils what the window shows and what its back buffer holds, as a window system that
    // dropped or reshaped them might leave them.
    void spoilThePicture() {
        SDL_Renderer* renderer = SDL_GetRenderer(window->sdlWindow());
        SDL_RenderSetViewport(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        SDL_RenderFillRect(renderer, nullptr);
        SDL_RenderFlush(renderer);
        if (GetParam() == Screen::Xvfb) {
            ASSERT_TRUE(pktest::spoilXWindow(window->sdlWindow()));
        }
    }

    std::optional<pktest::VirtualDisplay> display;
    CountingApp app;
    std::unique_ptr<SdlWindow> window;
};

std::string screenName(const ::testing::TestParamInfo<Screen>& screen) {
    return screen.param == Screen::Xvfb ? "xvfb" : "offscreen";
}

INSTANTIATE_TEST_SUITE_P(Screens, SdlWindowPictureTest, ::testing::Values(Screen::Offscreen, Screen::Xvfb), screenName);

// What only a window that shows its changes in place can do: the offscreen driver's buffer keeps
// its first size, and its every present is a whole swap.
class SdlWindowInPlaceTest : public SdlWindowPictureTest {};

INSTANTIATE_TEST_SUITE_P(Screens, SdlWindowInPlaceTest, ::testing::Values(Screen::Xvfb), screenName);

TEST_P(SdlWindowPictureTest, ScreenshotIsTheFrameAsPresented) {
    const DrawList list = leftHalf({0, 200, 0, 255});
    window->present(list);
    const auto path = pktest::tempPath("pk_sdl_window_shot.png");
    ASSERT_TRUE(window->saveScreenshot(path.string()));
    SurfacePtr rgba = loadRgba(path);
    ASSERT_TRUE(rgba);
    ASSERT_EQ(rgba->w, 90);
    ASSERT_EQ(rgba->h, 160);
    EXPECT_NEAR(pixelAt(*rgba, 10, 80)[1], 200, 3);
    EXPECT_NEAR(pixelAt(*rgba, 80, 80)[1], 0, 3);
    SurfacePtr seen = shown();
    ASSERT_TRUE(seen);
    EXPECT_EQ(differingBytes(*seen, *rgba), 0) << "the window shows what the screenshot holds";
}

TEST_P(SdlWindowPictureTest, APictureIsDrawnStraightIntoTheLetterboxedWindow) {
    resize(180, 160);
    ASSERT_TRUE(window->present(leftHalf({0, 200, 0, 255})));
    SurfacePtr pixels = shown();
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->w, 180);
    // The 90 × 160 frame sits in the middle: bars over x < 45 and x ≥ 135, the quad over 45…90.
    const auto green = [&](int x) { return pixelAt(*pixels, x, 80)[1]; };
    EXPECT_NEAR(green(20), 0, 3) << "the left bar";
    EXPECT_NEAR(green(60), 200, 3) << "the quad";
    EXPECT_NEAR(green(110), 0, 3) << "the frame's right half";
    EXPECT_NEAR(green(160), 0, 3) << "the right bar";
}

// Small changes redraw only their part: what the window shows must still be the whole picture,
// as a full drawing of it gives, wherever the square was before, and a screenshot taken on the
// way is that picture too and leaves the ones after it whole.
TEST_P(SdlWindowPictureTest, APartRedrawnShowsTheSamePictureAsAWholeDrawing) {
    const Vec2 path[] = {{100, 100}, {130, 100}, {130, 400}, {400, 900}, {400, 900}};
    for (const Vec2& at : path) window->present(squareOnBackdrop(at.x, at.y));
    SurfacePtr seen = shown(), whole = wholeDrawing(squareOnBackdrop(400, 900));
    ASSERT_TRUE(seen && whole);
    ASSERT_EQ(seen->w, whole->w);
    ASSERT_EQ(seen->h, whole->h);
    EXPECT_EQ(differingBytes(*seen, *whole), 0);

    const auto shot = pktest::tempPath("pk_sdl_window_f12.png");
    ASSERT_TRUE(window->saveScreenshot(shot.string()));
    SurfacePtr screenshot = loadRgba(shot);
    ASSERT_TRUE(screenshot);
    EXPECT_EQ(differingBytes(*screenshot, *whole), 0) << "the screenshot of the shown picture";
    for (const Vec2& at : {Vec2(410, 900), Vec2(20, 20)}) window->present(squareOnBackdrop(at.x, at.y));
    seen = shown();
    whole = wholeDrawing(squareOnBackdrop(20, 20));
    ASSERT_TRUE(seen && whole);
    EXPECT_EQ(differingBytes(*seen, *whole), 0) << "after the screenshot";
}

// Under an opaque box a small change is drawn from the box up; through a box with a hole, from
// the bottom. Either way the picture is what a whole drawing gives, where the change crossed the hole too.
TEST_P(SdlWindowPictureTest, AChangeOverABoxShowsWhatLiesBeneathOnlyWhereTheBoxLetsItThrough) {
    SurfacePtr holed(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(holed.get(), nullptr, SDL_MapRGBA(holed->format, 200, 200, 0, 255));
    const SDL_Rect hole{3, 3, 2, 2};
    SDL_FillRect(holed.get(), &hole, SDL_MapRGBA(holed->format, 0, 0, 0, 0));
    const std::string holedPath = pktest::tempPath("pk_window_holed_box.png").string();
    ASSERT_EQ(IMG_SavePNG(holed.get(), holedPath.c_str()), 0);
    const std::string boxes[] = {pktest::writeSolidPng("pk_window_box.png", {200, 200, 0, 255}), holedPath};
    for (const std::string& path : boxes) {
        Texture* box = TextureCache::getInstance()->addImage(path);
        ASSERT_TRUE(box) << path;
        const auto picture = [&](float x) {
            DrawList list;
            for (float column = 0; column < 640; column += 80) {
                list.add(solidQuad(column, 0, 40, 1136, {255, 0, 0, 255}));
                list.add(solidQuad(column + 40, 0, 40, 1136, {0, 255, 0, 255}));
            }
            list.add(pktest::showingWhole(solidQuad(120, 368, 400, 400, {255, 255, 255, 255}), box));
            list.add(solidQuad(x, 548, 40, 40, {0, 0, 255, 255}));
            return list;
        };
        for (float x : {150.0f, 300.0f, 330.0f, 400.0f}) window->present(picture(x));
        SurfacePtr seen = shown(), whole = wholeDrawing(picture(400));
        ASSERT_TRUE(seen && whole);
        EXPECT_EQ(differingBytes(*seen, *whole), 0) << path;
    }
}

// Whatever the window system did to the window, the picture comes back whole at the next present.
TEST_P(SdlWindowPictureTest, AWindowThatLostItsPictureIsDrawnWhole) {
    const DrawList picture = squareOnBackdrop(100, 100);
    SurfacePtr whole = wholeDrawing(picture);
    ASSERT_TRUE(whole);
    for (Uint8 event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED,
                        SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_DISPLAY_CHANGED}) {
        window->present(squareOnBackdrop(130, 100));
        window->present(picture);
        spoilThePicture();
        SDL_Event lost{};
        lost.type = SDL_WINDOWEVENT;
        lost.window.event = event;
        SDL_PushEvent(&lost);
        poll();
        EXPECT_TRUE(window->present(picture)) << "window event " << int(event);
        SurfacePtr seen = shown();
        ASSERT_TRUE(seen);
        EXPECT_EQ(differingBytes(*seen, *whole), 0) << "window event " << int(event);
    }
}

// A new size reshapes the back buffer: a small change after it is drawn whole, bars and all, once
// the swap that lets the driver fit the buffer to the window has been followed by one more frame.
TEST_P(SdlWindowInPlaceTest, AResizedWindowIsDrawnWholeThoughOnlyAPartChanged) {
    window->present(squareOnBackdrop(100, 100));
    spoilThePicture();
    resize(180, 160);
    ASSERT_TRUE(window->present(squareOnBackdrop(130, 100)));
    EXPECT_TRUE(window->present(squareOnBackdrop(130, 100))) << "the frame after the swap";
    EXPECT_FALSE(window->present(squareOnBackdrop(130, 100))) << "and no more";
    SurfacePtr seen = shown(), whole = wholeDrawing(squareOnBackdrop(130, 100));
    ASSERT_TRUE(seen && whole);
    EXPECT_EQ(differingBytes(*seen, *whole, 45), 0) << "the frame, 45 pixels in";
    for (int x : {0, 44, 135, 179}) EXPECT_NEAR(pixelAt(*seen, x, 80)[2], 0, 3) << "the bar at x " << x;
}

// A small change is copied to the window by itself: the rest of the window is not
// touched, so a spoilt window stays spoilt outside the change (and the frame costs its area only).
TEST_P(SdlWindowInPlaceTest, OnlyTheChangedAreaReachesTheWindow) {
    window->present(squareOnBackdrop(100, 100));
    EXPECT_TRUE(window->present(squareOnBackdrop(100, 100))) << "the first frame is swapped, then copied whole";
    ASSERT_TRUE(pktest::spoilXWindow(window->sdlWindow()));
    window->present(squareOnBackdrop(130, 130));
    SurfacePtr seen = shown(), whole = wholeDrawing(squareOnBackdrop(130, 130));
    ASSERT_TRUE(seen && whole);
    // The squares cover design units 100…230 across and up: pixels 14…32, rows 127…146.
    const auto white = [&](int x, int y) { return pixelAt(*seen, x, y)[0] == 255 && pixelAt(*seen, x, y)[2] == 255; };
    EXPECT_TRUE(white(5, 5) && white(80, 150) && white(40, 140) && white(20, 120)) << "outside the change";
    for (const auto& [x, y] : {std::pair{15, 128}, {23, 137}, {31, 145}})
        EXPECT_EQ(std::memcmp(pixelAt(*seen, x, y), pixelAt(*whole, x, y), 3), 0) << "at " << x << ", " << y;
}

// A picture the game made known before the first frame but did not name for it (a popup's sheet)
// waits for that frame; drawn in it after all, it is decoded there and shown, never a blank.
TEST_P(SdlWindowPictureTest, APictureNotNamedForTheFirstFrameStillShowsInTheFrameThatDrawsIt) {
    const auto textured = [](float x, const Texture* texture) {
        return pktest::showingWhole(solidQuad(x, 0, 320, 1136, {255, 255, 255, 255}), texture);
    };
    Texture* first =
        TextureCache::getInstance()->addImage(pktest::writeSolidPng("pk_window_first.png", {0, 200, 0, 255}));
    Texture* popup =
        TextureCache::getInstance()->addImage(pktest::writeSolidPng("pk_window_popup.png", {200, 0, 0, 255}));
    ASSERT_TRUE(first && popup);
    DrawList named;
    named.add(textured(0, first));
    window->decodeFirst(named);
    DrawList drawn = named;
    drawn.add(textured(320, popup));
    ASSERT_TRUE(window->present(drawn));
    SurfacePtr seen = shown();
    ASSERT_TRUE(seen);
    const auto pixel = [&](int x) { return static_cast<const uint8_t*>(seen->pixels) + 80 * seen->pitch + x * 4; };
    EXPECT_NEAR(pixel(20)[1], 200, 3) << "the first frame's own picture";
    EXPECT_NEAR(pixel(70)[0], 200, 3) << "the held picture, in the frame that first draws it";
}

TEST_F(SdlWindowTest, WaitingEndsWithTheEventsThatArriveAndHandsThemOn) {
    push(mouse(SDL_MOUSEBUTTONDOWN, 45, 80));
    push(mouse(SDL_MOUSEBUTTONUP, 45, 80));
    EXPECT_TRUE(window->waitForEvents(30, app, [this](const WindowInput& input) { seen.push_back(input); }));
    ASSERT_EQ(seen.size(), 2u) << "both, without waiting the 30 s out";
    expectTouch(0, WindowInput::TOUCH_BEGAN, {45 * UNITS_PER_PIXEL, 568});
    EXPECT_TRUE(window->waitForEvents(0.01, app, {})) << "nothing arrives: the time runs out";
    push(plain(SDL_QUIT));
    EXPECT_FALSE(window->waitForEvents(30, app, {}));
    EXPECT_EQ(app.calls, std::vector<std::string>{"background"});
}

TEST_F(SdlWindowTest, F12ScreenshotsWithinASecondGetNamesOfTheirOwn) {
    pk::Application::setProgramName({"demo", "Demo"});
    const auto folder = pktest::tempPath("pk_sdl_f12");
    std::filesystem::create_directories(folder);
    const auto before = std::filesystem::current_path();
    // The pictures are expected in the working directory, so the test moves into a folder where
    // every entry can be counted.
    std::filesystem::current_path(folder);
    window->present(DrawList());
    for (int press = 0; press < 3; ++press) {
        // All the presses wait for a single poll, so the pictures are taken in quick succession.
        // Names made from the second alone would clash and leave fewer than three files.
        push(key(SDL_KEYDOWN, SDLK_F12));
        push(key(SDL_KEYUP, SDLK_F12));
    }
    poll();
    // The working directory is shared by the process, so it is put back before the first assertion
    // that could end the test early.
    std::filesystem::current_path(before);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 3u);
    for (const std::string& name : names) EXPECT_EQ(name.rfind("demo-", 0), 0u) << "the program's id first: " << name;
    // The program name is static and outlives the test, so it is cleared for those that follow.
    pk::Application::setProgramName({});
}

// Does without the fixture, whose window already has a title. An empty title falls back to the
// program's, and a given one wins over it.
TEST(SdlWindowTitle, AnUntitledWindowTakesTheProgramsTitle) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    pk::Application::setProgramName({"demo", "Demo!"});
    std::string error;
    std::unique_ptr<SdlWindow> window = SdlWindow::open(WindowOptions{90, 160, "", {}}, error);
    ASSERT_TRUE(window) << error;
    EXPECT_STREQ(SDL_GetWindowTitle(window->sdlWindow()), "Demo!");
    // Closes the first window before the next one opens. Assignment alone would open the second
    // while the first still stood.
    window.reset();
    window = SdlWindow::open(WindowOptions{90, 160, "named", {}}, error);
    ASSERT_TRUE(window) << error;
    EXPECT_STREQ(SDL_GetWindowTitle(window->sdlWindow()), "named");
    pk::Application::setProgramName({});
}

#if SDL_VERSION_ATLEAST(2, 24, 0)
// A gamepad plugged in while the game runs (SDL's virtual joystick) plays through the game's keys.
TEST_F(SdlWindowTest, AGamepadPluggedInPlaysThroughTheGamesKeys) {
    // The offscreen window never has the focus that joystick events otherwise wait for.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Gamepads are looked for once the first frame is up.
    window->present(DrawList());
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // With as many axes and buttons as SDL's controller enums have, the enum values serve directly
    // as indexes when the test moves the pad.
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.name = "test pad";
    const int device = SDL_JoystickAttachVirtualEx(&description);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(device);
    ASSERT_TRUE(pad) << SDL_GetError();
    // Hands over the keys since the last call and forgets them, so each check below stands alone.
    const auto keysSeen = [this] {
        std::vector<KeyCode> keys;
        for (const WindowInput& input : seen) keys.push_back(input.key);
        seen.clear();
        return keys;
    };
    // Lets the window take notice of the new pad before any button goes down.
    poll();
    struct Press {
        SDL_GameControllerButton button;
        KeyCode key;
    };
    const Press presses[] = {
        {SDL_CONTROLLER_BUTTON_A, KeyCode::GamepadA},         {SDL_CONTROLLER_BUTTON_B, KeyCode::Space},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::GamepadUp},  {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::Key0},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::Key0}, {SDL_CONTROLLER_BUTTON_START, KeyCode::P},
        {SDL_CONTROLLER_BUTTON_BACK, KeyCode::Back},          {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::RightArrow},
    };
    for (const Press& press : presses) {
        SDL_JoystickSetVirtualButton(pad, press.button, 1);
        // The virtual pad's state is read when events are pumped, so press and release each need a
        // poll. Set and cleared between two polls, the button would seem never to have moved.
        poll();
        SDL_JoystickSetVirtualButton(pad, press.button, 0);
        poll();
        EXPECT_EQ(keysSeen(), std::vector<KeyCode>{press.key}) << SDL_GameControllerGetStringForButton(press.button);
    }

    // Held, a direction repeats after 12 steps, then every 3; the stick is the same direction.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    // One poll is one step. With the two polls after this loop the direction is held for twenty in
    // all, enough for the repeats at 12, 15 and 18 but not for one at 21.
    for (int step = 0; step < 18; ++step) poll();
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32000);
    poll();
    // The stick still points left, so letting go of the pad button neither ends the hold nor
    // starts a new press.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
    poll();
    EXPECT_EQ(keysSeen().size(), 4u) << "a press, repeats at steps 12, 15 and 18, and the stick adds none";
    // The stick is centred sideways in the same step as it goes down, so Down is the one new key.
    // Positive y is down in SDL.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 30000);
    poll();
    EXPECT_EQ(keysSeen(), std::vector<KeyCode>{KeyCode::DownArrow});

    // Unplugged while held: no repeats for ever.
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(device);
    // Thirty steps are well past the 12-step delay, so a direction still thought to be held would
    // show up as repeats.
    for (int step = 0; step < 30; ++step) poll();
    EXPECT_TRUE(keysSeen().empty());
}
#endif

// Opened without a size, the window fits the display, or reopens where it was left; F11 and
// Alt+Enter switch desktop full screen, and the place kept is the window's, not the screen's.
TEST(SdlWindowPlace, OpensToFitThenWhereItWasLeftAndTogglesFullScreen) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    std::unique_ptr<SdlWindow> fitted = SdlWindow::open(WindowOptions{}, error);
    ASSERT_TRUE(fitted) << error;
    SDL_Rect usable{};
    // The expected size comes from the display the driver reports, so the test holds for any
    // screen size. SDL can answer this once video has started, hence after the window is open.
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    const SDL_Rect expected = fitPortraitWindow(usable);
    EXPECT_EQ(fitted->place().width, expected.w);
    EXPECT_EQ(fitted->place().height, expected.h);
    EXPECT_EQ(fitted->frameSize(), Size(float(expected.w), float(expected.h))) << "the frame is the drawable";
    fitted.reset();

    WindowOptions again;
    // 200 × 300 is not 9:16, which shows that a remembered size is kept rather than fitted again.
    again.remembered = WindowPlace{0, 30, 40, 200, 300, false};
    std::unique_ptr<SdlWindow> window = SdlWindow::open(again, error);
    ASSERT_TRUE(window) << error;
    const WindowPlace place = window->place();
    EXPECT_EQ(place.x, 30);
    EXPECT_EQ(place.y, 40);
    EXPECT_EQ(place.width, 200);
    EXPECT_EQ(place.height, 300);

    CountingApp app;
    // Each key press is handled at once, so the window's state can be checked straight after it.
    // The inputs themselves are not wanted here, so the handler is empty.
    const auto press = [&](SDL_Keycode sym, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        window->pollEvents(app, {});
    };
    press(SDLK_F11, KMOD_NONE);
    EXPECT_TRUE(window->isFullscreen());
    EXPECT_EQ(window->place().width, 200) << "full screen keeps the window's own place";
    EXPECT_TRUE(window->place().fullscreen);
    // Leaves the full screen that F11 entered: both keys switch the same state.
    press(SDLK_RETURN, KMOD_LALT);
    EXPECT_FALSE(window->isFullscreen());
    press(SDLK_RETURN, KMOD_NONE);
    EXPECT_FALSE(window->isFullscreen()) << "Enter alone is not the switch";
    window.reset();

    // The size stays 200 × 300 beside the flag, so the window has a place to return to when full
    // screen ends.
    again.remembered->fullscreen = true;
    window = SdlWindow::open(again, error);
    ASSERT_TRUE(window) << error;
    EXPECT_TRUE(window->isFullscreen()) << "it reopens in full screen when it closed so";
}

} // namespace
