#pragma once
// Where the desktop window goes: the default size is the largest 9:16 portrait window that fits
// the display's usable area (without task bars) with a margin, and any window, asked-for or
// remembered, is moved so that it lies on the screen, its title bar above all.

#include <SDL.h>

#include <optional>

namespace pk {

/// A window's place on the desktop, in the display's coordinates (points).
struct WindowPlace {
    int display = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
};

/// What a window manager adds around the client area: the title bar above all.
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

/// Room left around the default window on every side, for the frame and the title bar.
constexpr int WINDOW_MARGIN = 40;

/// The default window for a usable area: 9:16, as large as fits inside the margin, centred.
SDL_Rect fitPortraitWindow(const SDL_Rect& usable);
/// `window` moved (and shrunk only when larger than the area) so that it lies inside `usable`.
SDL_Rect keepOnScreen(const SDL_Rect& window, const SDL_Rect& usable);

/// The displays a window can open on, as placement sees them.
class Displays {
public:
    virtual ~Displays() = default;
    /// The usable area (without task bars) of display `index`, in desktop coordinates; nothing
    /// when there is no such display or it cannot say.
    virtual std::optional<SDL_Rect> usableArea(int index) const = 0;
};

/// The displays SDL sees (its video subsystem must be running).
class SdlDisplays : public Displays {
public:
    std::optional<SDL_Rect> usableArea(int index) const override;
};

/// Where a window opens, its client area in desktop coordinates: an asked-for size (`width` ×
/// `height`, both above 0) centred on the first display, else a remembered window where it was
/// on its display, else the fitting default there; whichever it is, on the screen with its
/// `frame` (a display unplugged since moves it to the first). SDL_WINDOWPOS_CENTERED when no
/// display has an area.
SDL_Rect chooseWindowRect(int width, int height, const std::optional<WindowPlace>& remembered, const Displays& displays,
                          const WindowFrame& frame = {});

} // namespace pk
