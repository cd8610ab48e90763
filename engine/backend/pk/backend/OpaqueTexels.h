#pragma once
// Which texels of a decoded picture are wholly opaque, so that a part of the frame redrawn alone
// can leave out whatever an opaque quad hides there (pk/backend/PartRedraw.h).

#include <cstdint>
#include <vector>

namespace pk {

class OpaqueTexels {
public:
    /// Texels are known by cells of CELL × CELL: a cell is opaque when all its texels are.
    static constexpr int CELL = 8;

    /// Knows of no opaque texel.
    OpaqueTexels() = default;
    /// Every texel of a `width` × `height` picture, as in a picture without an alpha channel.
    static OpaqueTexels whole(int width, int height);
    /// From pixels in bytes R, G, B, A, `pitch` bytes a row.
    static OpaqueTexels of(const uint8_t* rgba, int width, int height, int pitch);

    /// True when every texel from (left, top) up to but not including (right, bottom) is opaque;
    /// false for an empty span or one reaching past the picture.
    bool opaque(int left, int top, int right, int bottom) const;

private:
    int width_ = 0, height_ = 0, columns_ = 0;
    std::vector<bool> cells_;
};

} // namespace pk
