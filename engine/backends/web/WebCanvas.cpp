// Backend contract (engine/backend/README.md) kept here, and the test that shows each item
// (the page's tests are in tests/web/):
//  3 the frame is the drawing buffer at launch, at the  PhonePage.test_01_page_starts_portrait_at_the_capped_ratio
//    device pixel ratio capped to the art's height
//  6 CSS pixels to design units through the letterbox   PhonePage.test_02_touches_land_on_design_coordinates
//  a page that changes shape letterboxes the frame,     PhonePage.test_13_a_wider_page_letterboxes_the_frame_and_its_touches
//    its touches too

#include <pk/web/WebCanvas.h>

#include <pk/sched/Director.h>

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace pk {

Size WebCanvas::fitToPage() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(SELECTOR, &cssWidth, &cssHeight);
    const auto device = static_cast<float>(emscripten_get_device_pixel_ratio());
    // The longer side is the height the phone has when held upright, whichever way it is turned.
    const auto upright = static_cast<float>(std::max(cssWidth, cssHeight));
    const float cap = upright > 0 ? MOST_USEFUL_HEIGHT / upright : device;
    // Below one pixel per CSS pixel the picture would only blur.
    ratio_ = std::max(1.0f, std::min(device, cap));
    const auto pixels = [this](double css) { return static_cast<int>(std::lround(css * static_cast<double>(ratio_))); };
    const int width = pixels(cssWidth), height = pixels(cssHeight);
    if (width != static_cast<int>(buffer_.width) || height != static_cast<int>(buffer_.height)) {
        emscripten_set_canvas_element_size(SELECTOR, width, height);
        buffer_ = Size(static_cast<float>(width), static_cast<float>(height));
    }
    upright_ = Size(static_cast<float>(std::min(width, height)), static_cast<float>(std::max(width, height)));
    return buffer_;
}

Vec2 WebCanvas::cssToDesign(Vec2 css) const {
    const Size frame = Director::getInstance()->getFrameSize();
    const Vec2 buffer(css.x * ratio_, css.y * ratio_);
    return FrameMapping::fromDirector().toDesign(letterbox(frame).toFrame(buffer, frame));
}

} // namespace pk
