/*
 * Both calls first ask SDL for the window's X11 handles and its current size from the server, then
 * work over SDL's own connection. One copies the server's pixels into a new RGBA surface, the
 * other fills the window with white. Without X11 support, or for a window of another system, they
 * return null and false.
 */
#include "XWindowPixels.h"

#if PK_TEST_X11
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#endif

namespace pktest {

#if PK_TEST_X11

namespace {

// The display belongs to SDL, so nothing here closes it.
struct XWindow {
    Display* display = nullptr;
    Window window = 0;
    int width = 0, height = 0;
};

bool xWindowOf(SDL_Window* window, XWindow& found) {
    // SDL checks this version before filling the struct, so it must be set before the call.
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(wm.info.x11.display, wm.info.x11.window, &attributes)) return false;
    found = {wm.info.x11.display, wm.info.x11.window, attributes.width, attributes.height};
    return true;
}

// The share of a mask's bits in a byte: 0xff0000 gives the red byte of a 24-bit visual.
Uint8 channel(unsigned long pixel, unsigned long mask) {
    // An empty mask has no set bit, so the search below would never find one.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long most = mask >> shift;
    // Scales to the full byte: mask 0xf800 gives shift 11 and most 31, so a field of 16 becomes 16
    // * 255 / 31 = 131.
    return static_cast<Uint8>(((pixel & mask) >> shift) * 255 / most);
}

} // namespace

pk::SurfacePtr xWindowPixels(SDL_Window* window) {
    XWindow x;
    if (!xWindowOf(window, x)) return {};
    XSync(x.display, False);
    XImage* image = XGetImage(x.display, x.window, 0, 0, unsigned(x.width), unsigned(x.height), AllPlanes, ZPixmap);
    if (!image) return {};
    pk::SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormat(0, x.width, x.height, 32, SDL_PIXELFORMAT_RGBA32));
    // If the surface could not be made, the loop is skipped but the image is still freed.
    for (int row = 0; pixels && row < x.height; ++row) {
        auto* out = static_cast<Uint8*>(pixels->pixels) + row * pixels->pitch;
        for (int column = 0; column < x.width; ++column, out += 4) {
            const unsigned long pixel = XGetPixel(image, column, row);
            out[0] = channel(pixel, image->red_mask);
            out[1] = channel(pixel, image->green_mask);
            out[2] = channel(pixel, image->blue_mask);
            out[3] = 255;
        }
    }
    XDestroyImage(image);
    return pixels;
}

bool spoilXWindow(SDL_Window* window) {
    XWindow x;
    if (!xWindowOf(window, x)) return false;
    const GC gc = XCreateGC(x.display, x.window, 0, nullptr);
    XSetForeground(x.display, gc, WhitePixel(x.display, DefaultScreen(x.display)));
    XFillRectangle(x.display, x.window, gc, 0, 0, unsigned(x.width), unsigned(x.height));
    XFreeGC(x.display, gc);
    // Waits until the server has processed the fill, so a read that follows finds it done.
    XSync(x.display, False);
    return true;
}

#else

pk::SurfacePtr xWindowPixels(SDL_Window*) { return {}; }
bool spoilXWindow(SDL_Window*) { return false; }

#endif

} // namespace pktest
