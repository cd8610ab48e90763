#pragma once
// The desktop window: a portrait window, placed as WindowPlacement.h says, whose frame is the size
// asked for or else its drawable size at launch, drawn through an accelerated renderer with vsync.
// Resizing and full screen scale the frame with letterboxing. Under a window manager, the client
// area (the place kept) is put back where it was asked to go once the manager tells its frame.
// A frame is presented only when its picture changed or the window lost it (ShownPicture.h); in
// between, the caller sleeps in waitForEvents. Where the back buffer can be shown in part without
// a swap (SubBufferCopy.h), a change is drawn and shown in its own area of it only. Elsewhere a
// change to a small part is redrawn there only, in a kept frame-sized target that is then copied
// to the window, and a large one is drawn straight into the window.
// Events: the left mouse button and fingers are the single touch (design units, y up); keys and
// gamepads (Gamepads.h; their repeats advance once per pollEvents, which runs once per game step)
// map to engine key codes; minimising and the platform's background events call the application's
// enterBackground, restoring calls enterForeground; closing calls enterBackground, then ends.
// F12 saves a screenshot in the current directory; F11 and Alt+Enter toggle desktop full screen.

#include <pk/sdl/DrawListRenderer.h>
#include <pk/sdl/Gamepads.h>
#include <pk/sdl/SubBufferCopy.h>
#include <pk/sdl/WindowPlacement.h>

#include <pk/backend/ShownPicture.h>
#include <pk/backend/Viewport.h>

#include <pk/base/Types.h>
#include <pk/events/KeyCode.h>
#include <pk/render/DrawList.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pk {

class Application;

struct WindowOptions {
    /// The frame in pixels, and the window's size unless the screen is smaller; 0 × 0: the
    /// remembered window, or else the largest portrait window that fits, its drawable the frame.
    int width = 0;
    int height = 0;
    /// Empty: the program's title (Application::getProgramName).
    std::string title;
    /// Where the window was when the game last closed, if known.
    std::optional<WindowPlace> remembered;
};

/// Input as the window delivered it, for recorders.
struct WindowInput {
    enum Kind { TOUCH_BEGAN, TOUCH_MOVED, TOUCH_ENDED, KEY_PRESSED, BACKGROUND, FOREGROUND } kind;
    Vec2 location;
    KeyCode key = KeyCode::None;
};

class SdlWindow {
public:
    /// Opens the window, and from then on decodes every texture the game makes known: those of the
    /// first picture once `decodeFirst` names them, the rest after the first frame is shown; null
    /// with `error` set when there is no display or SDL fails.
    static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string& error);
    /// Creates the renderer, needed before anything is drawn or shown. Separate from opening, so
    /// that the game can launch (and its pictures decode) while the renderer starts up.
    bool createRenderer(std::string& error);
    /// Starts decoding the pictures that `firstPicture` draws, ahead of the others made known so far.
    void decodeFirst(const DrawList& firstPicture);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// The drawable size in pixels when the window opened.
    Size frameSize() const { return frame_; }
    /// Hands every pending event on: input to the director's event dispatcher, life-cycle calls
    /// to `app`, each delivered input to `observer` (may be empty). Right after a wait it takes what
    /// the wait read from the window system without reading again. False once the window closed.
    bool pollEvents(Application& app, const std::function<void(const WindowInput&)>& observer);
    /// Sends the game to the background or brings it back, as minimising and restoring do
    /// (replayed input and the program's own end use it); repeated calls do nothing.
    void setBackground(Application& app, bool background);
    /// Whether the game is in the background (minimised); the caller then waits instead of drawing.
    bool isInBackground() const { return background_; }
    /// Sleeps until an event arrives or `seconds` pass, and hands on what arrived as pollEvents
    /// does (gamepad repeats wait for pollEvents). False once the window closed.
    bool waitForEvents(double seconds, Application& app, const std::function<void(const WindowInput&)>& observer);
    /// Draws the list straight into the window, letterboxed, and shows it, when its picture
    /// differs from the one shown or the window lost or reshaped that one (showing changes in
    /// place, also on the frame after such a loss, which is swapped); true when it showed.
    /// Either way it then works ahead: lets every held picture decode, uploads pictures whose
    /// decode has finished (for a few milliseconds), and the first time looks for gamepads.
    bool present(const DrawList& list);
    /// Whether a change is shown in its own area of a back buffer that keeps its picture
    /// (SubBufferCopy.h), rather than through a kept frame and a swap; known once the renderer is.
    bool showsChangesInPlace() const { return subBuffer_ != nullptr; }
    /// Where the window is now; while in full screen, where it goes back to.
    WindowPlace place() const;
    /// Desktop full screen (letterboxed, as any window size is) or back; F11 and Alt+Enter toggle it.
    void setFullscreen(bool fullscreen);
    bool isFullscreen() const;
    /// The SDL window itself (not owned by the caller), for sizing and tests.
    SDL_Window* sdlWindow() const { return window_; }
    /// Writes the picture last presented as PNG at the frame's size; false (and one log line)
    /// on failure.
    bool saveScreenshot(const std::string& path);
    /// Writes `list`'s picture as PNG at the frame's size.
    bool saveScreenshot(const std::string& path, const DrawList& list);

private:
    SdlWindow() = default;
    void startGamepads();
    void handle(const SDL_Event& event, Application& app, const std::function<void(const WindowInput&)>& observer);
    void handleWindowEvent(const SDL_WindowEvent& event, Application& app,
                           const std::function<void(const WindowInput&)>& observer);
    void handleKey(const SDL_KeyboardEvent& event, const std::function<void(const WindowInput&)>& observer);
    void deliverKeys(const std::vector<Gamepads::KeyChange>& changes,
                     const std::function<void(const WindowInput&)>& observer);
    void handlePointer(const SDL_Event& event, const std::function<void(const WindowInput&)>& observer);
    void touch(WindowInput::Kind kind, Vec2 windowPoint, const std::function<void(const WindowInput&)>& observer);
    void goBackground(Application& app, const std::function<void(const WindowInput&)>& observer);
    void goForeground(Application& app, const std::function<void(const WindowInput&)>& observer);
    Vec2 windowPointToDesign(Vec2 point) const;
    void placeClientArea();
    void workAhead();
    void swapWhole(const DrawList& list);
    void showInBackBuffer(const DrawList& list, bool inPart);
    void showPicture(const DrawList& list, bool changed);
    std::optional<SDL_Rect> changedPart(const FrameMapping& mapping, const SDL_Rect& area) const;
    bool keepFrame();
    void drawKeptFrame(const DrawList& list, const SDL_Rect* part);
    void fillAndDraw(const DrawList& list, const SDL_Rect* part, const FrameMapping& mapping);
    void copyKeptFrame();
    SDL_Rect letterboxView() const;
    void drawStraight(const DrawList& list);
    static FrameMapping scaledMapping(float scale);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    ShownPicture shown_;
    SDL_Rect shownOutput_{};      ///< the drawable's size when the shown picture was drawn
    bool windowLost_ = false;     ///< the window system dropped or reshaped what the window showed
    SDL_Texture* kept_ = nullptr; ///< the frame at its own size, made on the first small change
    bool keptFresh_ = false;      ///< whether kept_ holds the shown picture
    std::unique_ptr<ImageDecoder> decoder_;
    std::unique_ptr<DrawListRenderer> drawer_;
    std::unique_ptr<SubBufferCopy> subBuffer_; ///< null: presents by swapping
    bool settling_ = false;                    ///< swapped last: the next present draws whole and copies
    Size frame_;
    bool background_ = false;
    // The single touch is held by the mouse or by one finger until it lets go.
    enum class Pointer { None, Mouse, Finger } pointer_ = Pointer::None;
    SDL_FingerID finger_ = 0;
    bool closed_ = false;
    SDL_Rect windowed_{}; ///< the window's place before it went full screen
    struct Unframed {
        WindowOptions asked;
        Uint64 until; ///< SDL ticks after which a move is the player's
    };
    std::optional<Unframed> unframed_; ///< what was asked, until the window manager framed it
    Gamepads gamepads_;
    bool gamepadsAsked_ = false;
    // A wait that has just ended read the window system's events; the step after it need not again.
    bool justWaited_ = false;
    bool gamepadsReady_ = false;
};

} // namespace pk
