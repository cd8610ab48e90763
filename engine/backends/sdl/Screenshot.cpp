// Backend contract (engine/backend/README.md): screenshots, which stay in each backend;
// shown by Screenshot.WritesAPngThatReadsBackTheSame and Screenshot.UnwritablePathFailsWithALine.

#include <pk/sdl/Screenshot.h>

#include <pk/sdl/DrawListRenderer.h>

#include <pk/base/Log.h>

#include <SDL_image.h>

namespace pk {

// Draws a draw list into an in-memory RGBA surface with SDL's software renderer, needing no
// window, and writes surfaces out as PNG files. Failures are logged and come back as null or
// false.
SurfacePtr renderDrawList(const DrawList& list, int frameWidth, int frameHeight, const FrameMapping& mapping) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, frameWidth, frameHeight, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr;
    if (!renderer) {
        log("screenshot: cannot make a %d x %d software frame: %s", frameWidth, frameHeight, SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    {
        // The inner scope ends the drawer's life before the renderer it was given is destroyed.
        DrawListRenderer drawer(renderer);
        drawer.draw(list, mapping);
    }
    SDL_DestroyRenderer(renderer);
    return surface;
}

bool savePng(SDL_Surface* surface, const std::string& path) {
    // A null surface counts as a failed write, so a failed renderDrawList result can be passed
    // straight in.
    if (!surface || IMG_SavePNG(surface, path.c_str()) != 0) {
        log("%s: cannot write the screenshot: %s", path.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

} // namespace pk
