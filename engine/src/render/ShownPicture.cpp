/*
 * Keeps the list last shown and works out the area a new one changes. replaceIfChanged compares
 * the lists quad by quad and stores the bounds of the differences; changedPixels turns those into
 * frame pixels, or returns nullopt when the whole picture must be redrawn.
 */
#include <pk/backend/ShownPicture.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace pk {

namespace {

// Equal values draw equal pixels; a coordinate that is not a number never equals itself, so such
// a quad always counts as changed and is never left stale.
bool sameQuad(const DrawQuad& x, const DrawQuad& y) {
    return x.texture == y.texture && x.blend == y.blend && x.color == y.color && x.textureRect == y.textureRect &&
           std::equal(std::begin(x.corners), std::end(x.corners), std::begin(y.corners)) &&
           std::equal(std::begin(x.uv), std::end(x.uv), std::begin(y.uv));
}

// While empty is true the zeros mean nothing: the first corner sets all four sides.
struct Bounds {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool empty = true;

    void add(const DrawQuad& quad) {
        for (const Vec2& corner : quad.corners) {
            left = empty ? corner.x : std::min(left, corner.x);
            right = empty ? corner.x : std::max(right, corner.x);
            bottom = empty ? corner.y : std::min(bottom, corner.y);
            top = empty ? corner.y : std::max(top, corner.y);
            empty = false;
        }
    }
};

} // namespace

bool ShownPicture::replaceIfChanged(const DrawList& list) {
    const std::vector<DrawQuad>& now = list.quads();
    const std::vector<DrawQuad>& before = shown_.quads();
    Bounds bounds;
    for (size_t i = 0; i < std::max(now.size(), before.size()); ++i) {
        if (i < now.size() && i < before.size() && sameQuad(now[i], before[i])) continue;
        // Both places count: the new quad must be drawn and what the old one covered must be
        // redrawn.
        if (i < now.size()) bounds.add(now[i]);
        if (i < before.size()) bounds.add(before[i]);
    }
    if (!forgotten_ && bounds.empty) return false;
    // Corners that are not numbers bound nothing: the whole picture is redrawn.
    const bool finite = std::isfinite(bounds.right - bounds.left) && std::isfinite(bounds.top - bounds.bottom);
    inPart_ = !forgotten_ && finite;
    changed_ = Rect(bounds.left, bounds.bottom, bounds.right - bounds.left, bounds.top - bounds.bottom);
    forgotten_ = false;
    shown_ = list;
    return true;
}

std::optional<Rect> ShownPicture::changedPixels(const FrameMapping& mapping, float width, float height) const {
    if (!inPart_) return std::nullopt;
    // y points up in the list and down in the frame, so the top comes from the largest y.
    const Vec2 topLeft = mapping.toFrame(Vec2(changed_.getMinX(), changed_.getMaxY()));
    const Vec2 bottomRight = mapping.toFrame(Vec2(changed_.getMaxX(), changed_.getMinY()));
    // Rounded outwards with a pixel to spare, then cut to the frame: 10.4 on the left becomes 9,
    // 20.2 on the right becomes 22.
    const float left = std::max(0.0f, std::floor(topLeft.x) - 1), top = std::max(0.0f, std::floor(topLeft.y) - 1);
    const float right = std::min(width, std::ceil(bottomRight.x) + 1);
    const float bottom = std::min(height, std::ceil(bottomRight.y) + 1);
    // The change lies outside the frame: an empty rectangle, unlike nullopt, leaves no pixel to
    // redraw.
    if (right <= left || bottom <= top) return Rect();
    return Rect(left, top, right - left, bottom - top);
}

} // namespace pk
