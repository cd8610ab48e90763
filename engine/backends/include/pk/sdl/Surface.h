#pragma once
// SDL surfaces owned the C++ way.

#include <SDL.h>

#include <memory>

namespace pk {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

} // namespace pk
