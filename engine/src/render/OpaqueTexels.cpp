/*
 * Records for each square cell of CELL by CELL texels whether all of them have alpha 255, and
 * answers whether a rectangle is opaque. The scan starts with every cell marked and clears those
 * with a see-through texel. One such texel spoils its whole cell, so opaque may say false for a
 * rectangle that misses it.
 */
#include <pk/backend/OpaqueTexels.h>

#include <algorithm>
#include <cstring>

namespace pk {

namespace {

constexpr int BYTES_PER_TEXEL = 4;

// The alpha byte of an R, G, B, A texel read as one word, whatever the machine's byte order.
uint32_t alphaBits() {
    const uint8_t bytes[BYTES_PER_TEXEL] = {0, 0, 0, 255};
    uint32_t bits = 0;
    std::memcpy(&bits, bytes, sizeof bits);
    return bits;
}

// Rounds up so that a partial cell at the edge counts: if CELL were 8, 17 texels would need (17 +
// 7) / 8 = 3.
int cellsAlong(int texels) { return (texels + OpaqueTexels::CELL - 1) / OpaqueTexels::CELL; }

} // namespace

OpaqueTexels OpaqueTexels::whole(int width, int height) {
    OpaqueTexels texels;
    if (width <= 0 || height <= 0) return texels;
    texels.width_ = width;
    texels.height_ = height;
    texels.columns_ = cellsAlong(width);
    texels.cells_.assign(static_cast<size_t>(texels.columns_) * static_cast<size_t>(cellsAlong(height)), true);
    return texels;
}

OpaqueTexels OpaqueTexels::of(const uint8_t* rgba, int width, int height, int pitch) {
    if (!rgba || pitch < width * BYTES_PER_TEXEL) return {};
    OpaqueTexels texels = whole(width, height);
    const uint32_t alpha = alphaBits();
    // Cells of full width; a narrower last one has the index full and gets its own loop below.
    const size_t columns = static_cast<size_t>(texels.columns_), full = static_cast<size_t>(width / CELL);
    // Per cell, an AND of its texels' words: the alpha bits stay set only if every texel has them.
    std::vector<uint32_t> all(columns);
    for (int top = 0; top < height; top += CELL) {
        std::fill(all.begin(), all.end(), ~0u);
        for (int y = top; y < std::min(height, top + CELL); ++y) {
            const uint8_t* line = rgba + static_cast<size_t>(y) * static_cast<size_t>(pitch);
            for (size_t column = 0; column < full; ++column) {
                uint32_t cell[CELL];
                // Copied because rgba need not be aligned for 32-bit reads.
                std::memcpy(cell, line + column * CELL * BYTES_PER_TEXEL, sizeof cell);
                for (const uint32_t texel : cell) all[column] &= texel;
            }
            for (size_t x = full * CELL; x < static_cast<size_t>(width); ++x) {
                uint32_t texel = 0;
                std::memcpy(&texel, line + x * BYTES_PER_TEXEL, sizeof texel);
                all[full] &= texel;
            }
        }
        const size_t row = static_cast<size_t>(top / CELL) * columns;
        for (size_t column = 0; column < columns; ++column) {
            // Alpha 254 already lacks a bit of the mask and clears the cell.
            if ((all[column] & alpha) != alpha) texels.cells_[row + column] = false;
        }
    }
    return texels;
}

bool OpaqueTexels::opaque(int left, int top, int right, int bottom) const {
    if (left >= right || top >= bottom || left < 0 || top < 0 || right > width_ || bottom > height_) return false;
    // right and bottom are exclusive, hence the - 1: a rectangle ending on a cell border does not
    // touch the next cell.
    for (int row = top / CELL; row <= (bottom - 1) / CELL; ++row) {
        for (int column = left / CELL; column <= (right - 1) / CELL; ++column) {
            if (!cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)])
                return false;
        }
    }
    return true;
}

} // namespace pk
