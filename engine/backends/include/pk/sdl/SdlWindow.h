#pragma once
// The desktop window: a portrait window whose drawable size at launch is the frame, drawn
// through an accelerated renderer with vsync. Resizing scales the frame with letterboxing.
// Events: the left mouse button and fingers are the single touch (design units, y up); keys map
// to engine key codes; minimising and the platform's background events call the application's
// enterBackground, restoring calls enterForeground; closing calls enterBackground, then ends.
// F12 saves a screenshot in the current directory.

#include <pk/sdl/DrawListRenderer.h>
#include <pk/sdl/Viewport.h>

#include <pk/base/Types.h>
#include <pk/events/KeyCode.h>
#include <pk/render/DrawList.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

namespace pk {

class Application;

struct WindowOptions {
    int width = 450;
    int height = 800;
    std::string title = "Plonkit!";
};

/// Input as the window delivered it, for recorders.
struct WindowInput {
    enum Kind { TouchBegan, TouchMoved, TouchEnded, KeyPressed, Background, Foreground } kind;
    Vec2 location;
    KeyCode key = KeyCode::None;
};

class SdlWindow {
public:
    /// Opens the window; null with `error` set when there is no display or SDL fails.
    static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// The drawable size in pixels when the window opened.
    Size frameSize() const { return frame_; }
    /// Hands every pending event on: input to the director's event dispatcher, life-cycle calls
    /// to `app`, each delivered input to `observer` (may be empty). False once the window closed.
    bool pollEvents(Application& app, const std::function<void(const WindowInput&)>& observer);
    /// Sends the game to the background or brings it back, as minimising and restoring do
    /// (replayed input and the program's own end use it); repeated calls do nothing.
    void setBackground(Application& app, bool background);
    /// Whether the game is in the background (minimised); the caller then waits instead of drawing.
    bool isInBackground() const { return background_; }
    /// Draws the list into the frame without showing it (what saveScreenshot then writes).
    void drawFrame(const DrawList& list);
    /// Shows the last drawn frame letterboxed.
    void showFrame();
    /// Draws the list into the frame and shows it.
    void present(const DrawList& list);
    /// The SDL window itself (not owned by the caller), for sizing and tests.
    SDL_Window* sdlWindow() const { return window_; }
    /// Writes the last drawn frame as PNG; false (and one log line) on failure.
    bool saveScreenshot(const std::string& path);

private:
    SdlWindow() = default;
    void handle(const SDL_Event& event, Application& app, const std::function<void(const WindowInput&)>& observer);
    void handleWindowEvent(const SDL_WindowEvent& event, Application& app, const std::function<void(const WindowInput&)>& observer);
    void handleKey(const SDL_KeyboardEvent& event, const std::function<void(const WindowInput&)>& observer);
    void handlePointer(const SDL_Event& event, const std::function<void(const WindowInput&)>& observer);
    void touch(WindowInput::Kind kind, Vec2 windowPoint, const std::function<void(const WindowInput&)>& observer);
    void goBackground(Application& app, const std::function<void(const WindowInput&)>& observer);
    void goForeground(Application& app, const std::function<void(const WindowInput&)>& observer);
    Vec2 windowPointToDesign(Vec2 point) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    std::unique_ptr<DrawListRenderer> drawer_;
    Size frame_;
    bool background_ = false;
    // The single touch is held by the mouse or by one finger until it lets go.
    enum class Pointer { None, Mouse, Finger } pointer_ = Pointer::None;
    SDL_FingerID finger_ = 0;
    bool closed_ = false;
};

} // namespace pk
