#pragma once
// Filling a DrawQuad: corners from a node-space rectangle, texture coordinates from a sheet
// rectangle (rotated sheets and flips included). Sprites, label glyphs and particles share it.

#include <pk/render/DrawList.h>

namespace pk {

/// Corners BL, BR, TR, TL of `local` (node space, y up) taken to world space.
void setQuadCorners(DrawQuad& quad, const Transform& nodeToWorld, const Rect& local);

/// `rect` is in texture pixels, top-left origin, with the in-game width and height; a rotated
/// rect's pixels lie turned 90° clockwise in an h × w area at its origin.
void setQuadTexture(DrawQuad& quad, const Texture* texture, const Rect& rect, bool rotated, bool flipX, bool flipY);

} // namespace pk
