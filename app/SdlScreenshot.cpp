/*
 * Renders a draw list off screen at the Director's frame size and saves it as PNG, or, in a build
 * without SDL2, logs why it cannot.
 */
#include "Frontends.h"

#include <pk/base/Log.h>
#include <pk/render/DrawList.h>
#include <pk/sched/Director.h>

#ifdef PK_HAS_SDL

#include <pk/sdl/Screenshot.h>

bool saveDrawListPng(const pk::DrawList& list, const std::string& path) {
    const pk::Size frame = pk::Director::getInstance()->getFrameSize();
    pk::SurfacePtr picture =
        pk::renderDrawList(list, int(frame.width), int(frame.height), pk::FrameMapping::fromDirector());
    // A picture that could not be rendered is null and ends here as false, before savePng would
    // use it.
    return picture && pk::savePng(picture.get(), path);
}

#else

bool saveDrawListPng(const pk::DrawList&, const std::string& path) {
    pk::log("%s: this build has no SDL2, so it cannot draw screenshots", path.c_str());
    return false;
}

#endif
