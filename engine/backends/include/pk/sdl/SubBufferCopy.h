#pragma once
// Shows a rectangle of a window's back buffer without swapping, where the window system has a
// standard way to (GLX_MESA_copy_sub_buffer, in Mesa's software and hardware drivers): the back
// buffer keeps exactly what was drawn into it, so a frame need only draw and show what changed.
// Elsewhere (EGL, Wayland, SDL's software renderer, no display) there is none, and the window
// presents as SDL does.

#include <SDL.h>

#include <memory>

namespace pk {

class SubBufferCopy {
public:
    /// For a window drawn by SDL's OpenGL renderer through GLX with the extension; null otherwise.
    /// Neither is owned; both must outlive the object.
    static std::unique_ptr<SubBufferCopy> find(SDL_Window* window, SDL_Renderer* renderer);
    /// Sends the renderer's queued drawing, then shows `area` of the back buffer (drawable pixels,
    /// rows from the top) in the window, as far as the buffer reaches.
    void show(const SDL_Rect& area);
    /// After a swap and the first drawing since: the back buffer now has the window's size as the
    /// window system gives it, and keeps that size until the next swap.
    void fitted();

private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    using QueryDrawable = void (*)(void* display, unsigned long drawable, int attribute, unsigned int* value);
    SubBufferCopy(SDL_Renderer* renderer, void* display, unsigned long drawable, CopySubBuffer copy,
                  QueryDrawable query)
        : renderer_(renderer), display_(display), drawable_(drawable), copy_(copy), query_(query) {}

    SDL_Renderer* renderer_;
    void* display_;
    unsigned long drawable_;
    CopySubBuffer copy_;
    QueryDrawable query_;
    unsigned int width_ = 0, height_ = 0; ///< the back buffer's size, once fitted
};

} // namespace pk
