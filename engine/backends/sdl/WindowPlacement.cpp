// Backend contract (engine/backend/README.md): none; where the desktop window goes, shown by
// WindowPlacement.TheDefaultIsTheLargestPortraitWindowThatFitsWithAMargin,
// WindowPlacement.WindowsAreKeptOnTheScreen and SdlWindowPlace.OpensToFitThenWhereItWasLeftAndTogglesFullScreen.

#include <pk/sdl/WindowPlacement.h>

#include <algorithm>

namespace pk {

namespace {

constexpr int RATIO_WIDTH = 9, RATIO_HEIGHT = 16;
// Something a player can still grab and drag, even on a tiny or odd display.
constexpr int SMALLEST_SIDE = 90;

int centred(int start, int room, int size) { return start + (room - size) / 2; }

} // namespace

SDL_Rect fitPortraitWindow(const SDL_Rect& usable) {
    const int roomWidth = std::max(SMALLEST_SIDE, usable.w - 2 * WINDOW_MARGIN);
    const int roomHeight = std::max(SMALLEST_SIDE, usable.h - 2 * WINDOW_MARGIN);
    // Whole steps of 9 × 16 keep the ratio exact.
    const int steps = std::max(1, std::min(roomWidth / RATIO_WIDTH, roomHeight / RATIO_HEIGHT));
    const int width = steps * RATIO_WIDTH, height = steps * RATIO_HEIGHT;
    return {centred(usable.x, usable.w, width), centred(usable.y, usable.h, height), width, height};
}

SDL_Rect keepOnScreen(const SDL_Rect& window, const SDL_Rect& usable) {
    SDL_Rect kept = window;
    kept.w = std::min(window.w, std::max(1, usable.w));
    kept.h = std::min(window.h, std::max(1, usable.h));
    kept.x = std::clamp(window.x, usable.x, usable.x + usable.w - kept.w);
    kept.y = std::clamp(window.y, usable.y, usable.y + usable.h - kept.h);
    return kept;
}

} // namespace pk
