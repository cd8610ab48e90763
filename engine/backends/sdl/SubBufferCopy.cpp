// Backend contract (engine/backend/README.md) kept here, and the test that shows each item:
//  4 a changed part shown without redrawing or copying   SdlWindowInPlaceTest.OnlyTheChangedAreaReachesTheWindow,
//    the rest, the whole picture still right; the whole  SdlWindowPictureTest.APartRedrawnShowsTheSamePictureAsAWholeDrawing/xvfb,
//    after the window lost it or took a new size         SdlWindowPictureTest.AWindowThatLostItsPictureIsDrawnWhole/xvfb,
//                                                        SdlWindowInPlaceTest.AResizedWindowIsDrawnWholeThoughOnlyAPartChanged

#include <pk/sdl/SubBufferCopy.h>

#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>

namespace pk {

namespace {

using QueryExtensions = const char* (*)(void* display, int screen);
constexpr int GLX_WIDTH = 0x801D, GLX_HEIGHT = 0x801E;

// A whole name in the space-separated list: one extension's name may begin another's.
[[maybe_unused]] bool listed(const char* extensions, const char* name) {
    const size_t length = std::strlen(name);
    for (const char* at = extensions; at && (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

} // namespace

std::unique_ptr<SubBufferCopy> SubBufferCopy::find(SDL_Window* window, SDL_Renderer* renderer) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0) return nullptr;
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
    // On X11, SDL's desktop GL is GLX's unless told to go through EGL, which has no such copy.
    if (SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE) || SDL_GL_GetCurrentWindow() != window)
        return nullptr;
    const auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    const auto copy = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    const auto size = reinterpret_cast<QueryDrawable>(SDL_GL_GetProcAddress("glXQueryDrawable"));
    Display* display = wm.info.x11.display;
    // A driver hands out a pointer for any name: only the list says the server and client have it.
    if (!query || !copy || !size || !listed(query(display, DefaultScreen(display)), "GLX_MESA_copy_sub_buffer"))
        return nullptr;
    return std::unique_ptr<SubBufferCopy>(new SubBufferCopy(renderer, display, wm.info.x11.window, copy, size));
#else
    (void)window;
    (void)renderer;
    return nullptr;
#endif
}

void SubBufferCopy::show(const SDL_Rect& area) {
    SDL_RenderFlush(renderer_);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // GL counts rows from the bottom. A rectangle past the buffer's edge is an X error, which
    // ends the program: the window may have shrunk since the buffer was fitted.
    const int left = std::max(0, area.x), bottom = std::max(0, height - area.y - area.h);
    const int right = std::min(area.x + area.w, int(width_)), top = std::min(height - area.y, int(height_));
    if (right > left && top > bottom) copy_(display_, drawable_, left, bottom, right - left, top - bottom);
}

void SubBufferCopy::fitted() {
    // The driver sized the buffer when the drawing reached it, not before.
    SDL_RenderFlush(renderer_);
    query_(display_, drawable_, GLX_WIDTH, &width_);
    query_(display_, drawable_, GLX_HEIGHT, &height_);
}

} // namespace pk
