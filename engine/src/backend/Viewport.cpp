/*
 * Centres a frame inside an output area at the largest scale that fits, and maps output points
 * back.
 */
#include <pk/backend/Viewport.h>

#include <pk/sched/Director.h>

#include <algorithm>

namespace pk {

FrameMapping FrameMapping::fromDirector() {
    const Director* director = Director::getInstance();
    return {director->getContentScale(), director->getFrameSize().height};
}

Letterbox Letterbox::fit(Size frame, Size output) {
    if (frame.width <= 0 || frame.height <= 0 || output.width <= 0 || output.height <= 0) return {};
    // A 100x200 frame in a 400x400 output gets scale 2, so it covers 200x400 with x = 100.
    const float scale = std::min(output.width / frame.width, output.height / frame.height);
    const float width = frame.width * scale, height = frame.height * scale;
    return {(output.width - width) / 2, (output.height - height) / 2, width, height};
}

Vec2 Letterbox::toFrame(Vec2 output, Size frame) const {
    // An empty fit would divide by zero.
    if (width <= 0 || height <= 0) return {-1, -1};
    return {(output.x - x) * frame.width / width, (output.y - y) * frame.height / height};
}

} // namespace pk
