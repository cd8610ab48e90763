#pragma once
// How design units reach pixels in a window or a page: the frame (fixed at launch, in pixels)
// holds the design picture, and the window shows it scaled uniformly and centred (letterboxing).
// Input travels the same road backwards, so a click lands where the picture is drawn.

#include <pk/base/Types.h>

namespace pk {

/// Design units (y up) ↔ frame pixels (y down).
struct FrameMapping {
    float pixelsPerUnit = 1;
    float frameHeight = 0;

    /// The director's frame and content scale.
    static FrameMapping fromDirector();

    /// The same frame drawn `scale` times as large.
    FrameMapping scaledBy(float scale) const { return {pixelsPerUnit * scale, frameHeight * scale}; }

    Vec2 toFrame(Vec2 design) const { return {design.x * pixelsPerUnit, frameHeight - design.y * pixelsPerUnit}; }
    Vec2 toDesign(Vec2 pixel) const { return {pixel.x / pixelsPerUnit, (frameHeight - pixel.y) / pixelsPerUnit}; }
};

/// Where the frame sits inside the window's drawable area.
struct Letterbox {
    float x = 0, y = 0, width = 0, height = 0;

    /// The largest frame-shaped rectangle centred in `output`; empty when either size is empty.
    static Letterbox fit(Size frame, Size output);
    /// A window pixel to a frame pixel; points in the bars map outside the frame.
    Vec2 toFrame(Vec2 output, Size frame) const;
};

} // namespace pk
