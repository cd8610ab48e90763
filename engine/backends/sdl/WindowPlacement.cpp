// Backend contract (engine/backend/README.md): none; where the desktop window goes, shown by
// WindowPlacement.TheDefaultIsTheLargestPortraitWindowThatFitsWithAMargin,
// WindowPlacement.WindowsAreKeptOnTheScreen and SdlWindowPlace.OpensToFitThenWhereItWasLeftAndTogglesFullScreen.

#include <pk/sdl/WindowPlacement.h>

#include <algorithm>

namespace pk {

namespace {

// Works out where the desktop window opens and how large it is. chooseWindowRect asks for a
// display's usable area, picks a rectangle from the given size, the remembered place or the
// largest fitting portrait shape, in that order of preference, and passes it through keepOnScreen.
// With no usable area it returns a centred window at once, without that last step.
constexpr int RATIO_WIDTH = 9, RATIO_HEIGHT = 16;
// Opened when no display says how much room it has.
constexpr int FALLBACK_WIDTH = 450, FALLBACK_HEIGHT = 800;
// Something a player can still grab and drag, even on a tiny or odd display.
constexpr int SMALLEST_SIDE = 90;

int centred(int start, int room, int size) { return start + (room - size) / 2; }

} // namespace

// If 1000 × 1000 is left after the margins, min(111, 62) gives 62 steps: a window of 558 × 992.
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
    // The size is cut before the position: a window wider than the area would put clamp's upper
    // bound below its lower one.
    kept.w = std::min(window.w, std::max(1, usable.w));
    kept.h = std::min(window.h, std::max(1, usable.h));
    kept.x = std::clamp(window.x, usable.x, usable.x + usable.w - kept.w);
    kept.y = std::clamp(window.y, usable.y, usable.y + usable.h - kept.h);
    return kept;
}

std::optional<SDL_Rect> SdlDisplays::usableArea(int index) const {
    SDL_Rect usable{0, 0, 0, 0};
    if (index < 0 || index >= SDL_GetNumVideoDisplays() || SDL_GetDisplayUsableBounds(index, &usable) != 0)
        return std::nullopt;
    return usable;
}

SDL_Rect chooseWindowRect(int width, int height, const std::optional<WindowPlace>& remembered, const Displays& displays,
                          const WindowFrame& frame) {
    const bool sizeGiven = width > 0 && height > 0;
    // A given size ignores the remembered display; a remembered display that no longer exists
    // yields nothing, so display 0 is used.
    std::optional<SDL_Rect> usable = remembered && !sizeGiven ? displays.usableArea(remembered->display) : std::nullopt;
    if (!usable) usable = displays.usableArea(0);
    if (!usable || usable->w <= 0 || usable->h <= 0) {
        return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, sizeGiven ? width : FALLBACK_WIDTH,
                sizeGiven ? height : FALLBACK_HEIGHT};
    }
    SDL_Rect wanted = fitPortraitWindow(*usable);
    if (sizeGiven) {
        wanted = {centred(usable->x, usable->w, width), centred(usable->y, usable->h, height), width, height};
    } else if (remembered && remembered->width > 0 && remembered->height > 0) {
        wanted = {remembered->x, remembered->y, remembered->width, remembered->height};
    }
    // The rectangle excludes the frame, so the area shrinks by it: with a top of 30, a window at y
    // 0 moves down to 30.
    const SDL_Rect insideFrame{usable->x + frame.left, usable->y + frame.top, usable->w - frame.left - frame.right,
                               usable->h - frame.top - frame.bottom};
    return keepOnScreen(wanted, insideFrame);
}

} // namespace pk
