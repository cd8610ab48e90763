/*
 * Fills the two halves of a DrawQuad, world corners and texture coordinates. Both arrays use the
 * same corner order, so equal indices describe the same vertex and the orders must change
 * together.
 */
#include "render/QuadGeometry.h"

#include <pk/render/Texture.h>

#include <utility>

namespace pk {

void setQuadCorners(DrawQuad& quad, const Transform& nodeToWorld, const Rect& local) {
    quad.corners[0] = nodeToWorld.apply(Vec2(local.getMinX(), local.getMinY()));
    quad.corners[1] = nodeToWorld.apply(Vec2(local.getMaxX(), local.getMinY()));
    quad.corners[2] = nodeToWorld.apply(Vec2(local.getMaxX(), local.getMaxY()));
    quad.corners[3] = nodeToWorld.apply(Vec2(local.getMinX(), local.getMaxY()));
}

void setQuadTexture(DrawQuad& quad, const Texture* texture, const Rect& rect, bool rotated, bool flipX, bool flipY) {
    quad.texture = texture;
    quad.textureRect = rect;
    // Without a texture (a solid quad) the coordinates span the unit square.
    const Size size = texture ? texture->getPixelSize() : Size(1, 1);
    const Rect area = texture ? rect : Rect(0, 0, 1, 1);
    auto uv = [&](float x, float y) { return Vec2(x / size.width, y / size.height); };
    float x0 = area.getMinX(), y0 = area.getMinY();
    enum { BL, BR, TR, TL };
    if (texture && rotated) {
        // Turned clockwise: the picture's top-left sits at the area's top-right.
        float w = area.size.width, h = area.size.height;
        // For a rect at (10, 20) with w 30 and h 50, the area spans x 10 to 60 and y 20 to 50, so
        // TL lands on (60, 20) and BR on (10, 50).
        quad.uv[TL] = uv(x0 + h, y0);
        quad.uv[TR] = uv(x0 + h, y0 + w);
        quad.uv[BR] = uv(x0, y0 + w);
        quad.uv[BL] = uv(x0, y0);
    } else {
        float x1 = area.getMaxX(), y1 = area.getMaxY();
        quad.uv[TL] = uv(x0, y0);
        quad.uv[TR] = uv(x1, y0);
        quad.uv[BR] = uv(x1, y1);
        quad.uv[BL] = uv(x0, y1);
    }
    // Flips swap finished corners, so they act on the upright picture whether or not the sheet
    // holds it rotated.
    if (flipX) {
        std::swap(quad.uv[BL], quad.uv[BR]);
        std::swap(quad.uv[TL], quad.uv[TR]);
    }
    if (flipY) {
        std::swap(quad.uv[BL], quad.uv[TL]);
        std::swap(quad.uv[BR], quad.uv[TR]);
    }
}

} // namespace pk
