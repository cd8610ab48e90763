#pragma once
// The page's canvas: it fills the page, held upright, and its drawing buffer follows the page at
// the device pixel ratio, but never taller than the art: the pictures are drawn for a frame
// 1136 pixels high, so more pixels would only enlarge them (and cost a phone its fill rate).
// The game is played upright: the frame is the drawing buffer as it is when the phone is held
// upright (the shorter side as width), taken at launch whichever way the phone is turned then.
// Sideways, or when the page changes shape later, the frame keeps its size and is letterboxed.

#include <pk/backend/Viewport.h>

#include <pk/base/Types.h>

namespace pk {

class WebCanvas {
public:
    /// The art's height in pixels: a drawing buffer taller than this shows nothing more.
    static constexpr float MOST_USEFUL_HEIGHT = 1136;
    static constexpr const char* SELECTOR = "#canvas";

    /// Sizes the drawing buffer to the page now; returns its size in pixels.
    Size fitToPage();
    /// That buffer held upright, the shorter side as width: the frame to launch with.
    Size uprightSize() const { return upright_; }
    /// Where the frame sits in the drawing buffer.
    Letterbox letterbox(Size frame) const { return Letterbox::fit(frame, buffer_); }
    /// A point in CSS pixels from the canvas's top-left corner, in design units (y up).
    Vec2 cssToDesign(Vec2 css) const;

private:
    Size buffer_;
    Size upright_;
    float ratio_ = 1;
};

} // namespace pk
