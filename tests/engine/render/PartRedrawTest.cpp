// A part of the frame redrawn alone leaves out the quads an opaque quad hides there. Taking a quad
// for opaque where one pixel of it is not would leave stale pixels on screen, so every way a quad
// can fail to hide what lies beneath it is tried here.

#include <pk/backend/BackendTexture.h>
#include <pk/backend/PartRedraw.h>
#include <pk/base/Ref.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using pk::BackendTexture;
using pk::BlendMode;
using pk::DrawList;
using pk::DrawQuad;
using pk::FrameMapping;
using pk::OpaqueTexels;
using pk::Rect;
using pk::RefPtr;
using pk::Texture;
using pk::Vec2;

constexpr int SIDE = 40;
// Design units are frame pixels, y up in a frame 100 pixels high.
const FrameMapping MAPPING{1, 100};

// RGBA texels of a SIDE × SIDE picture, opaque but for the texels listed.
std::vector<uint8_t> texels(std::initializer_list<std::pair<int, int>> clear = {}) {
    std::vector<uint8_t> rgba(SIDE * SIDE * 4, 255);
    for (const auto& [x, y] : clear) rgba[(y * SIDE + x) * 4 + 3] = 254;
    return rgba;
}

// A quad over frame pixels [left, left + side) × [top, top + side), showing the whole texture upright.
DrawQuad frameSquare(float left, float top, float side, const Texture* texture = nullptr) {
    DrawQuad quad;
    const float bottom = 100 - top - side;
    quad.corners[0] = Vec2(left, bottom);
    quad.corners[1] = Vec2(left + side, bottom);
    quad.corners[2] = Vec2(left + side, bottom + side);
    quad.corners[3] = Vec2(left, bottom + side);
    quad.uv[0] = Vec2(0, 1);
    quad.uv[1] = Vec2(1, 1);
    quad.uv[2] = Vec2(1, 0);
    quad.uv[3] = Vec2(0, 0);
    quad.texture = texture;
    return quad;
}

TEST(OpaqueTexelsTest, ACellIsOpaqueOnlyWhenEveryTexelInItIs) {
    // 20 × 12: the last column and row of cells are partial; one texel at (13, 5) is almost opaque.
    std::vector<uint8_t> rgba(20 * 12 * 4, 255);
    rgba[(5 * 20 + 13) * 4 + 3] = 254;
    const OpaqueTexels read = OpaqueTexels::of(rgba.data(), 20, 12, 20 * 4);
    struct Case {
        int left, top, right, bottom;
        bool opaque;
    };
    const Case cases[] = {
        {0, 0, 8, 8, true},    {8, 0, 16, 8, false},  {15, 7, 16, 8, false}, // the cell holding (13, 5)
        {16, 0, 20, 12, true}, {0, 8, 20, 12, true},                         // the partial cells
        {0, 0, 21, 12, false}, {0, 0, 20, 13, false}, {-1, 0, 4, 4, false},  // past the picture
        {4, 4, 4, 8, false},   {4, 4, 8, 4, false},                          // empty spans
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read.opaque(c.left, c.top, c.right, c.bottom), c.opaque)
            << c.left << "," << c.top << " to " << c.right << "," << c.bottom;
    }
    EXPECT_TRUE(OpaqueTexels::whole(20, 12).opaque(0, 0, 20, 12));
    EXPECT_FALSE(OpaqueTexels().opaque(0, 0, 1, 1)) << "nothing is known to be opaque";
    EXPECT_FALSE(OpaqueTexels::of(rgba.data(), 20, 12, 20).opaque(0, 0, 1, 1)) << "rows shorter than the picture";
}

TEST(PartRedrawTest, OnlyAQuadOpaqueOverTheWholePartHidesWhatLiesBeneath) {
    RefPtr<Texture> panel(Texture::createFromFile("/panel.png", pk::Size(SIDE, SIDE)));
    const DrawQuad backdrop = [] {
        DrawQuad quad = frameSquare(0, 0, 100);
        quad.color.a = 128;
        return quad;
    }();
    // The panel covers frame pixels 10 to 49, texel t at pixel 10 + t; a part at 20 to 29 samples
    // texels 10 to 19 and their filter's neighbours.
    const DrawQuad upright = frameSquare(10, 10, SIDE, panel.get());
    auto changed = [&](auto change) {
        DrawQuad quad = upright;
        change(quad);
        return quad;
    };
    const DrawQuad mirrored = changed([](DrawQuad& quad) {
        std::swap(quad.uv[0], quad.uv[1]);
        std::swap(quad.uv[2], quad.uv[3]);
    });
    const DrawQuad solid = frameSquare(15, 15, 20);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        DrawQuad top;
        std::vector<uint8_t> pixels;
        Rect part;
        bool hides;
    };
    const Case cases[] = {
        {"an opaque panel", upright, texels(), Rect(20, 20, 10, 10), true},
        {"a clear texel under the part", upright, texels({{15, 15}}), Rect(20, 20, 10, 10), false},
        {"a clear texel in a cell beyond its filter", upright, texels({{30, 15}}), Rect(20, 20, 10, 10), true},
        // Texels 10 to 24 are the part's own; the filter reaches texel 25, in the next cell.
        {"a clear texel its filter reads past the part", upright, texels({{25, 15}}), Rect(20, 20, 14, 10), false},
        {"a mirrored panel, its clear texel mirrored away", mirrored, texels({{10, 15}}), Rect(20, 20, 10, 10), true},
        {"a mirrored panel, its clear texel mirrored under", mirrored, texels({{26, 15}}), Rect(20, 20, 10, 10), false},
        {"the part at the panel's edge", upright, texels(), Rect(10, 20, 10, 10), false},
        {"the part past the panel's edge", upright, texels(), Rect(45, 20, 10, 10), false},
        {"faded", changed([](DrawQuad& quad) { quad.color.a = 254; }), texels(), Rect(20, 20, 10, 10), false},
        {"added on", changed([](DrawQuad& quad) { quad.blend = BlendMode::Additive; }), texels(), Rect(20, 20, 10, 10),
         false},
        {"turned a little", changed([](DrawQuad& quad) { quad.corners[1].y += 0.01f; }), texels(), Rect(20, 20, 10, 10),
         false},
        {"a corner not a number", changed([nan](DrawQuad& quad) { quad.corners[2].x = nan; }), texels(),
         Rect(20, 20, 10, 10), false},
        {"not decoded yet", upright, {}, Rect(20, 20, 10, 10), false},
        {"an opaque solid colour", solid, {}, Rect(20, 20, 10, 10), true},
    };
    for (const Case& c : cases) {
        BackendTexture::of(*panel).opaque =
            c.pixels.empty() ? OpaqueTexels() : OpaqueTexels::of(c.pixels.data(), SIDE, SIDE, SIDE * 4);
        DrawList list;
        list.add(backdrop);
        list.add(c.top);
        // Turned, so it never hides anything itself: it is what the part redraws.
        DrawQuad button = frameSquare(22, 22, 4);
        button.corners[0].x += 1;
        list.add(button);
        const std::optional<size_t> cover = pk::topCover(list, MAPPING, c.part);
        if (c.hides) {
            EXPECT_EQ(cover, std::optional<size_t>(1)) << c.what;
        } else {
            EXPECT_EQ(cover, std::nullopt) << c.what;
        }
    }
}

TEST(PartRedrawTest, TheTopmostCoverIsTheOneDrawingStartsFrom) {
    DrawList list;
    list.add(frameSquare(0, 0, 100));
    list.add(frameSquare(0, 0, 100));
    DrawQuad clear = frameSquare(0, 0, 100);
    clear.color.a = 0;
    list.add(clear);
    EXPECT_EQ(pk::topCover(list, MAPPING, Rect(20, 20, 10, 10)), std::optional<size_t>(1));
    EXPECT_EQ(pk::topCover(DrawList(), MAPPING, Rect(20, 20, 10, 10)), std::nullopt);
}

TEST(PartRedrawTest, AQuadIsOutsideOnlyWhenWhollyBeyondOneSide) {
    const Rect part(20, 20, 10, 10);
    struct Case {
        DrawQuad quad;
        bool outside;
    };
    DrawQuad notANumber = frameSquare(40, 22, 5);
    notANumber.corners[0].x = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {frameSquare(0, 0, 10), true},   {frameSquare(31, 20, 5), true},  {frameSquare(20, 31, 5), true},
        {frameSquare(15, 15, 6), false}, {frameSquare(0, 0, 100), false}, {notANumber, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pk::outsidePart(c.quad, MAPPING, part), c.outside)
            << c.quad.corners[0].x << "," << c.quad.corners[0].y;
    }
}

} // namespace
