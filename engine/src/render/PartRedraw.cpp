#include <pk/backend/PartRedraw.h>

#include <pk/backend/BackendTexture.h>

#include <algorithm>
#include <cmath>

namespace pk {

namespace {

enum { BL, BR, TR, TL };

// The texels `quad` samples for the frame pixels of `part`, which lies within its upright corners
// `frame`: the texture coordinates at the part's corners, widened by the two texels a linear filter
// reads around each sample and one more for rounding, and held to the edge as clamped sampling is.
bool samplesOpaque(const DrawQuad& quad, const Vec2 (&frame)[4], const Rect& part) {
    const OpaqueTexels& texels = BackendTexture::of(*quad.texture).opaque;
    const Size size = quad.texture->getPixelSize();
    if (size.width < 1 || size.height < 1) return false;
    float left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    for (const float x : {part.getMinX(), part.getMaxX()}) {
        for (const float y : {part.getMinY(), part.getMaxY()}) {
            const float s = (x - frame[BL].x) / (frame[BR].x - frame[BL].x);
            const float t = (y - frame[BL].y) / (frame[TL].y - frame[BL].y);
            const Vec2 uv = quadPoint(quad.uv, s, t);
            left = std::min(left, uv.x * size.width);
            right = std::max(right, uv.x * size.width);
            top = std::min(top, uv.y * size.height);
            bottom = std::max(bottom, uv.y * size.height);
        }
    }
    if (!std::isfinite(left + right + top + bottom)) return false;
    auto texel = [](float at, float last) { return static_cast<int>(std::clamp(at, 0.0f, last)); };
    const float lastColumn = size.width - 1, lastRow = size.height - 1;
    return texels.opaque(texel(std::floor(left - 0.5f) - 1, lastColumn), texel(std::floor(top - 0.5f) - 1, lastRow),
                         texel(std::floor(right - 0.5f) + 2, lastColumn) + 1,
                         texel(std::floor(bottom - 0.5f) + 2, lastRow) + 1);
}

bool covers(const DrawQuad& quad, const FrameMapping& mapping, const Rect& part) {
    if (quad.blend != BlendMode::Alpha || quad.color.a != 255) return false;
    Vec2 frame[4];
    for (int corner = 0; corner < 4; ++corner) frame[corner] = mapping.toFrame(quad.corners[corner]);
    const bool upright = frame[BL].y == frame[BR].y && frame[TL].y == frame[TR].y && frame[BL].x == frame[TL].x &&
                         frame[BR].x == frame[TR].x;
    if (!upright) return false;
    // A pixel to spare on every side: however a rasteriser rounds the quad's edges, the part is inside.
    const bool around = std::min(frame[BL].x, frame[BR].x) <= part.getMinX() - 1 &&
                        std::max(frame[BL].x, frame[BR].x) >= part.getMaxX() + 1 &&
                        std::min(frame[BL].y, frame[TL].y) <= part.getMinY() - 1 &&
                        std::max(frame[BL].y, frame[TL].y) >= part.getMaxY() + 1;
    if (!around) return false;
    return !quad.texture || samplesOpaque(quad, frame, part);
}

} // namespace

bool outsidePart(const DrawQuad& quad, const FrameMapping& mapping, const Rect& part) {
    bool left = true, right = true, above = true, below = true;
    for (const Vec2& corner : quad.corners) {
        const Vec2 at = mapping.toFrame(corner);
        left = left && at.x < part.getMinX();
        right = right && at.x > part.getMaxX();
        above = above && at.y < part.getMinY();
        below = below && at.y > part.getMaxY();
    }
    return left || right || above || below;
}

std::optional<size_t> topCover(const DrawList& list, const FrameMapping& mapping, const Rect& part) {
    const std::vector<DrawQuad>& quads = list.quads();
    for (size_t i = quads.size(); i-- > 0;) {
        if (covers(quads[i], mapping, part)) return i;
    }
    return std::nullopt;
}

} // namespace pk
