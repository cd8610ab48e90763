#pragma once
// Where the desktop window goes: the default size is the largest 9:16 portrait window that fits
// the display's usable area (without task bars) with a margin, and any window, asked-for or
// remembered, is moved so that it lies on the screen, its title bar above all.

#include <SDL.h>

namespace pk {

/// A window's place on the desktop, in the display's coordinates (points).
struct WindowPlace {
    int display = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
};

/// Room left around the default window on every side, for the frame and the title bar.
constexpr int WINDOW_MARGIN = 40;

/// The default window for a usable area: 9:16, as large as fits inside the margin, centred.
SDL_Rect fitPortraitWindow(const SDL_Rect& usable);
/// `window` moved (and shrunk only when larger than the area) so that it lies inside `usable`.
SDL_Rect keepOnScreen(const SDL_Rect& window, const SDL_Rect& usable);

} // namespace pk
