#pragma once
// Pictures of a frame without a window: the draw list is drawn by SDL's software renderer into a
// surface, which can be written as PNG. Needs no display and no SDL_Init.

#include <pk/backend/Viewport.h>
#include <pk/sdl/Surface.h>

#include <pk/render/DrawList.h>

#include <SDL.h>

#include <memory>
#include <string>

namespace pk {

/// A frame-sized RGBA surface (SDL_PIXELFORMAT_RGBA32) cleared to opaque black with the list
/// drawn on it; null (and one log line) when SDL cannot make one.
SurfacePtr renderDrawList(const DrawList& list, int frameWidth, int frameHeight, const FrameMapping& mapping);
/// Writes a PNG; false (and one log line naming the file) on failure.
bool savePng(SDL_Surface* surface, const std::string& path);

} // namespace pk
