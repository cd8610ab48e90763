#pragma once
// What an X server shows of a window, read back from the server itself: the picture a player
// sees, which may differ from what the window's back buffer holds.

#include <pk/sdl/Surface.h>

#include <SDL.h>

namespace pktest {

/// The window's pixels as its X server holds them (SDL_PIXELFORMAT_RGBA32); null when the window
/// is not an X11 one or the build has no Xlib.
pk::SurfacePtr xWindowPixels(SDL_Window* window);
/// Paints the whole window white on the server, as a window system that dropped its picture
/// might leave it; false when the window is not an X11 one.
bool spoilXWindow(SDL_Window* window);

} // namespace pktest
