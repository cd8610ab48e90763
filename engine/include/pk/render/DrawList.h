#pragma once
// What a frame draws: textured quads in drawing order, corners in design units. Backends map
// design units to their pixels; tests read the list directly.

#include <pk/base/Types.h>

#include <vector>

namespace pk {

class Texture;

enum class BlendMode {
    Alpha,    ///< source-over with straight alpha
    Additive, ///< source alpha added onto the destination (particles)
};

struct DrawQuad {
    /// Null for a solid colour (colour layers).
    const Texture* texture = nullptr;
    /// The source rectangle in texture pixels, top-left origin (as the sheet stores it).
    /// A rotated sheet frame keeps its in-game width and height here; `uv` says how to sample it.
    Rect textureRect;
    /// Bottom-left, bottom-right, top-right, top-left, in design units.
    Vec2 corners[4];
    /// Texture coordinates 0…1 for the same four corners (rotation and flips already applied).
    Vec2 uv[4];
    /// Colour with opacity already multiplied down the tree.
    Color4B color;
    BlendMode blend = BlendMode::Alpha;
};

/// The point at (s, t), each 0…1, of four corners in a quad's order (bottom-left, bottom-right,
/// top-right, top-left): its place from `corners`, its texture coordinates from `uv`.
inline Vec2 quadPoint(const Vec2 (&corners)[4], float s, float t) {
    auto lerp = [](Vec2 a, Vec2 b, float along) { return a + (b - a) * along; };
    return lerp(lerp(corners[0], corners[1], s), lerp(corners[3], corners[2], s), t);
}

class DrawList {
public:
    void clear() { quads_.clear(); }
    void add(const DrawQuad& quad) { quads_.push_back(quad); }
    const std::vector<DrawQuad>& quads() const { return quads_; }
    size_t size() const { return quads_.size(); }

private:
    std::vector<DrawQuad> quads_;
};

} // namespace pk
