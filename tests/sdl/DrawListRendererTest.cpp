// Draw lists drawn by the software renderer, compared with the pixels they must give.

#include <pk/sdl/DrawListRenderer.h>

#include "support/SharedSamples.h"
#include "support/LogCapture.h"
#include "support/TempPath.h"

#include <pk/sdl/Screenshot.h>

#include <pk/files/Plist.h>
#include <pk/render/SpriteFrame.h>
#include <pk/backend/TextureHandle.h>
#include <pk/render/Texture.h>
#include <pk/scene/Sprite.h>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace pk;

// Edges of triangles are rasterised with sub-pixel rules and blending rounds; colours within
// this many steps of the expected value count as equal.
constexpr int TOLERANCE = 3;
// Side of the square test frame in pixels. A row counted from the top is FRAME minus the height in
// design units.
constexpr int FRAME = 32;

struct Pixel {
    int r, g, b;
};

// Takes the first three bytes as red, green and blue, so the surface must have four bytes per
// pixel in that order, as SDL_PIXELFORMAT_RGBA32 has. Rows are found by pitch, which may be larger
// than width times four. The position is not checked against the surface.
Pixel pixelAt(SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    const uint8_t* p = row + x * 4;
    return {p[0], p[1], p[2]};
}

void expectPixel(SDL_Surface* surface, int x, int y, Pixel want) {
    const Pixel got = pixelAt(surface, x, y);
    EXPECT_NEAR(got.r, want.r, TOLERANCE) << "red at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, TOLERANCE) << "green at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, TOLERANCE) << "blue at " << x << "," << y;
}

// The corners go round from the bottom left: bottom right, top right, top left. Texture
// coordinates count downwards while design units count upwards, so the bottom corners get v = 1
// and the top ones v = 0. With no texture set the quad is drawn in its plain colour.
DrawQuad solid(Rect r, Color4B color, BlendMode blend = BlendMode::Alpha) {
    DrawQuad q;
    q.corners[0] = Vec2(r.getMinX(), r.getMinY());
    q.corners[1] = Vec2(r.getMaxX(), r.getMinY());
    q.corners[2] = Vec2(r.getMaxX(), r.getMaxY());
    q.corners[3] = Vec2(r.getMinX(), r.getMaxY());
    q.uv[0] = Vec2(0, 1);
    q.uv[1] = Vec2(1, 1);
    q.uv[2] = Vec2(1, 0);
    q.uv[3] = Vec2(0, 0);
    q.color = color;
    q.blend = blend;
    return q;
}

// The quad's colour multiplies the texture's, so the default white leaves the picture as it is.
DrawQuad textured(const Texture* texture, Rect r, Color4B color = {255, 255, 255, 255}) {
    DrawQuad q = solid(r, color);
    q.texture = texture;
    return q;
}

// One design unit per pixel, y up, in a 32 × 32 frame.
const FrameMapping UNIT_MAPPING{1, FRAME};

// EXPECT_TRUE and not ASSERT_TRUE, because the fatal form can only be used in functions that
// return void.
SurfacePtr draw(const DrawList& list, const FrameMapping& mapping = UNIT_MAPPING) {
    SurfacePtr surface = renderDrawList(list, FRAME, FRAME, mapping);
    EXPECT_TRUE(surface);
    return surface;
}

// A picture in four quarters: red, green on top; blue, white below (top-left origin, as files
// store it). Large enough for the software renderer's fixed-point texture stepping.
constexpr int CHECKER = 64;

// Gives the picture as the bytes of a PNG file, so that the tests go through the real decoding. It
// is saved under a temporary path and read back.
std::vector<uint8_t> checkerPng() {
    SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, CHECKER, CHECKER, 32, SDL_PIXELFORMAT_RGBA32));
    const uint8_t quarters[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int y = 0; y < CHECKER; ++y) {
        for (int x = 0; x < CHECKER; ++x) {
            // The lower half adds 2 and the right half adds 1. At x = 40, y = 10 that is 0 + 1,
            // the green quarter; at x = 40, y = 40 it is 3, the white one.
            const int quarter = (y >= CHECKER / 2) * 2 + (x >= CHECKER / 2);
            std::memcpy(static_cast<uint8_t*>(picture->pixels) + y * picture->pitch + x * 4, quarters[quarter], 4);
        }
    }
    const auto path = pktest::tempPath("pk_sdl_checker.png");
    EXPECT_EQ(IMG_SavePNG(picture.get(), path.c_str()), 0);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each sample lies well inside or outside a quad, away from its edges. Row 28 is between 3 and 4
// units above the bottom, inside the red quad's 0 to 8; row 4 is between 27 and 28 units up,
// inside the blue quad's 24 to 32.
TEST(DrawListRenderer, SolidQuadsLandWhereDesignUnitsSayWithYUp) {
    DrawList list;
    list.add(solid(Rect(0, 0, 16, 8), {255, 0, 0, 255}));
    list.add(solid(Rect(16, 24, 16, 8), {0, 0, 255, 255}));
    SurfacePtr frame = draw(list);
    expectPixel(frame.get(), 4, FRAME - 4, {255, 0, 0}); // bottom-left in design = bottom rows
    expectPixel(frame.get(), 20, 4, {0, 0, 255});        // top-right
    expectPixel(frame.get(), 4, 4, {0, 0, 0});           // untouched stays black
    expectPixel(frame.get(), 20, FRAME - 4, {0, 0, 0});
}

// At two pixels per unit the 8-unit square covers 16 pixels each way from the bottom left. The
// sample 14 pixels in is green, and the one 18 pixels in is past the edge.
TEST(DrawListRenderer, PixelsPerUnitScalesTheDesign) {
    DrawList list;
    list.add(solid(Rect(0, 0, 8, 8), {0, 255, 0, 255}));
    SurfacePtr frame = draw(list, FrameMapping{2, FRAME});
    expectPixel(frame.get(), 14, FRAME - 14, {0, 255, 0});
    expectPixel(frame.get(), 18, FRAME - 18, {0, 0, 0});
}

// With alpha 128 the red gives 255 * 128 / 255 = 128 and the blue below keeps 255 * 127 / 255 =
// 127. Additive blending leaves what is below whole: 100 + 200 * 128 / 255 = 200, while 200 + 200
// stops at 255.
TEST(DrawListRenderer, BlendsColourAndOpacity) {
    struct Case {
        const char* what;
        Color4B under, over;
        BlendMode blend;
        Pixel want;
    };
    const Case cases[] = {
        {"half opacity over black", {0, 0, 0, 0}, {255, 0, 0, 128}, BlendMode::Alpha, {128, 0, 0}},
        {"half opacity over blue", {0, 0, 255, 255}, {255, 0, 0, 128}, BlendMode::Alpha, {128, 0, 127}},
        {"additive adds", {100, 0, 0, 255}, {100, 50, 0, 255}, BlendMode::Additive, {200, 50, 0}},
        {"additive weighs by alpha", {100, 0, 0, 255}, {200, 0, 0, 128}, BlendMode::Additive, {200, 0, 0}},
        {"additive saturates", {200, 0, 0, 255}, {200, 0, 0, 255}, BlendMode::Additive, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list;
        list.add(solid(Rect(0, 0, 32, 32), c.under));
        // The upper quad covers only 8 to 24, so one frame shows the blend in the middle and the
        // lower quad alone near the corner.
        list.add(solid(Rect(8, 8, 16, 16), c.over, c.blend));
        SurfacePtr frame = draw(list);
        expectPixel(frame.get(), 16, 16, c.want);
        // Here the lower quad lies over black, so its colour is simply weighed by its alpha. In
        // the first case that alpha is 0 and the pixel stays black.
        expectPixel(frame.get(), 2, 2,
                    {c.under.r * c.under.a / 255, c.under.g * c.under.a / 255, c.under.b * c.under.a / 255});
    }
}

TEST(DrawListRenderer, RotatedQuadCoversItsDiamondNotItsBoundingBox) {
    // A 16-unit square turned 45° about the frame's centre.
    DrawQuad q = solid(Rect(), {255, 255, 0, 255});
    // Half the diagonal of a 16-unit square, about 11.3, is the distance from its centre to each
    // corner.
    const float r = 16 / std::sqrt(2.0f);
    for (int corner = 0; corner < 4; ++corner) {
        // The angles are -90, 0, 90 and 180 degrees, so the corners go bottom, right, top, left,
        // in the same turning direction as in solid().
        const float angle = float(M_PI) / 2 * static_cast<float>(corner) - float(M_PI) / 2;
        q.corners[corner] = Vec2(16 + r * std::cos(angle), 16 + r * std::sin(angle));
    }
    DrawList list;
    list.add(q);
    SurfacePtr frame = draw(list);
    // A point is inside the diamond when its horizontal and vertical distances from the centre add
    // up to less than about 11.3. Row 6 is some 10 away straight up and is covered. The pixel at
    // 7,7 is more than 8 away both ways, so it is outside the diamond though inside the box around
    // it.
    expectPixel(frame.get(), 16, 16, {255, 255, 0});
    expectPixel(frame.get(), 16, 6, {255, 255, 0}); // near the top point
    expectPixel(frame.get(), 7, 7, {0, 0, 0});      // corner of the bounding box
    expectPixel(frame.get(), 25, 25, {0, 0, 0});
}

TEST(DrawListRenderer, TexturesMapTheirCoordinatesAndTakeTheColour) {
    RefPtr<Texture> texture = Texture::createEmbedded("checker", checkerPng(), Size(CHECKER, CHECKER));
    DrawList list;
    list.add(textured(texture, Rect(0, 0, 32, 32)));
    SurfacePtr frame = draw(list);
    expectPixel(frame.get(), 4, 4, {255, 0, 0}); // the picture's top-left is drawn top-left
    expectPixel(frame.get(), 27, 4, {0, 255, 0});
    expectPixel(frame.get(), 4, 27, {0, 0, 255});
    expectPixel(frame.get(), 27, 27, {255, 255, 255});

    // The white texel tinted by the quad's colour; the quad's texture coordinates pick the texel.
    DrawQuad tinted = textured(texture, Rect(0, 0, 32, 32), {255, 128, 0, 255});
    // All four corners get the same coordinates, so the whole quad shows one texel: 0.75 of 64 is
    // 48 both ways, in the white quarter. White times the quad's colour is that colour.
    for (Vec2& uv : tinted.uv) uv = Vec2(0.75f, 0.75f);
    list.clear();
    list.add(tinted);
    frame = draw(list);
    expectPixel(frame.get(), 16, 16, {255, 128, 0});
}

// Turning the checker back anticlockwise brings its top right to the top left. So green comes
// first, then white at the top right, red at the bottom left and blue at the bottom right.
TEST(DrawListRenderer, SheetFramesStoredTurnedAreDrawnUpright) {
    RefPtr<Texture> sheet = Texture::createEmbedded("sheet", checkerPng(), Size(CHECKER, CHECKER));
    struct Case {
        const char* what;
        bool rotated;
        Pixel topLeft, topRight, bottomLeft, bottomRight;
    };
    // A sheet stores a turned frame clockwise, so upright it shows the sheet turned back.
    const Case cases[] = {
        {"upright frame", false, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}},
        {"turned frame", true, {0, 255, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<SpriteFrame> frame =
            SpriteFrame::create(sheet, Rect(0, 0, CHECKER, CHECKER), c.rotated, Vec2(), Size(CHECKER, CHECKER));
        RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(frame);
        ASSERT_TRUE(sprite);
        DrawList list;
        // The scale of one half fits the 64-unit frame into the 32-pixel picture, so each quarter
        // becomes 16 pixels wide and is sampled at its middle.
        sprite->draw(list, Transform{0.5f, 0, 0, 0.5f, 0, 0}, 255, Color3B::WHITE);
        ASSERT_EQ(list.size(), 1u);
        SurfacePtr picture = draw(list);
        expectPixel(picture.get(), 8, 8, c.topLeft);
        expectPixel(picture.get(), 24, 8, c.topRight);
        expectPixel(picture.get(), 8, 24, c.bottomLeft);
        expectPixel(picture.get(), 24, 24, c.bottomRight);
    }
}

TEST(DrawListRenderer, TextureFilesAreReadFromTheirPath) {
    const auto path = pktest::tempPath("pk_sdl_checker_file.png");
    const std::vector<uint8_t> png = checkerPng();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // texture is made from it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    RefPtr<Texture> texture = Texture::createFromFile(path.string(), Size(CHECKER, CHECKER));
    DrawList list;
    list.add(textured(texture, Rect(0, 0, 32, 32)));
    SurfacePtr frame = draw(list);
    expectPixel(frame.get(), 27, 27, {255, 255, 255});
    expectPixel(frame.get(), 4, 27, {0, 0, 255});
}

TEST(DrawListRenderer, EmbeddedTiffFromAParticleFileDecodes) {
    const std::string file = std::string(PK_FORMATS_DIR) + "/particles/ex_gravity_embedded_raw_tiff.plist";
    PKTEST_NEED_SHARED_SAMPLE(file);
    std::optional<PlistValue> plist = loadPlist(file);
    ASSERT_TRUE(plist);
    std::optional<std::vector<uint8_t>> tiff = decodeBase64(plist->stringOr("textureImageData", ""));
    // A missing key gives the empty default, and this check stops the test there instead of
    // drawing nothing.
    ASSERT_TRUE(tiff && !tiff->empty());
    Size size;
    ASSERT_TRUE(readImageSize(*tiff, size));
    RefPtr<Texture> texture = Texture::createEmbedded("particle", *tiff, size);
    // Capturing starts just before the drawing, so only lines from decoding and drawing the
    // texture count.
    pktest::LogCapture log;
    DrawList list;
    list.add(textured(texture, Rect(0, 0, 32, 32)));
    SurfacePtr frame = draw(list);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // The background is black and adds nothing, so the sum comes from the particle. Only a lower
    // bound is checked, not an exact colour.
    const Pixel centre = pixelAt(frame.get(), 16, 16);
    EXPECT_GT(centre.r + centre.g + centre.b, 60) << "the particle's soft dot shows in the middle";
}

TEST(DrawListRenderer, EveryGameImageDecodes) {
    const std::filesystem::path resources = std::filesystem::path(PK_SOURCE_DIR) / "Resources";
    pktest::LogCapture log;
    int images = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(resources)) {
        const std::string extension = file.path().extension().string();
        // The comparison is exact, so only files with these lower-case extensions are tried.
        if (extension != ".png" && extension != ".jpg") continue;
        std::ifstream in(file.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Size size;
        // The size is read from the bytes first, because a texture is created with its size before
        // its pixels are decoded.
        ASSERT_TRUE(readImageSize(bytes, size)) << file.path();
        RefPtr<Texture> texture = Texture::createFromFile(file.path().string(), size);
        DrawList list;
        list.add(textured(texture, Rect(0, 0, 32, 32)));
        // Drawing is what makes the renderer decode the file. The pixels do not matter here: a
        // failure would show as a log line, checked once after the loop.
        draw(list);
        ++images;
    }
    if (images == 0) GTEST_SKIP() << "no images yet";
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST(DrawListRenderer, UndecodableTextureIsSkippedAndReportedOnce) {
    // The bytes begin like a PNG and then stop making sense, so the decoder must refuse them.
    RefPtr<Texture> broken = Texture::createEmbedded("broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3}, Size(4, 4));
    pktest::LogCapture log;
    DrawList list;
    list.add(solid(Rect(0, 0, 32, 32), {0, 0, 255, 255}));
    list.add(textured(broken, Rect(0, 0, 32, 32)));
    // This call draws with a renderer of its own and gives the first of the two log lines expected
    // below. The blue quad under the broken one shows that the rest of the list is still drawn.
    SurfacePtr frame = renderDrawList(list, FRAME, FRAME, UNIT_MAPPING);
    ASSERT_TRUE(frame);
    expectPixel(frame.get(), 16, 16, {0, 0, 255});

    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame.get());
    {
        // The inner block ends the drawer before its SDL renderer is destroyed, since the handles
        // it drops belong to that renderer.
        DrawListRenderer drawer(renderer);
        drawer.draw(list, UNIT_MAPPING);
        drawer.draw(list, UNIT_MAPPING);
        // Even a texture that failed to decode has a handle after drawing. Two draws through this
        // drawer add just one line to the log.
        EXPECT_NE(pk::TextureHandle::get(*broken), nullptr);
    }
    SDL_DestroyRenderer(renderer);
    EXPECT_EQ(pk::TextureHandle::get(*broken), nullptr) << "the renderer's handles go with it";
    ASSERT_EQ(log.lines().size(), 2u) << "once per renderer, not once per frame";
    EXPECT_NE(log.lines()[0].find("broken.png"), std::string::npos) << log.lines()[0];
}

TEST(DrawListRenderer, RunsSharingTextureAndBlendAreOneCall) {
    // Both textures have the same picture, so the cases show that batches go by texture object and
    // not by content.
    RefPtr<Texture> a = Texture::createEmbedded("a", checkerPng(), Size(CHECKER, CHECKER));
    RefPtr<Texture> b = Texture::createEmbedded("b", checkerPng(), Size(CHECKER, CHECKER));
    struct Case {
        const char* what;
        std::vector<DrawQuad> quads;
        int batches;
    };
    const Rect r(0, 0, 4, 4);
    // Only neighbours can share a call, as the drawing order must hold. In a, b, a the last quad
    // cannot join the first, which gives 3 calls. A change of blend mode splits a run even when
    // neither quad has a texture.
    const Case cases[] = {
        {"empty list", {}, 0},
        {"three of one texture", {textured(a, r), textured(a, r), textured(a, r)}, 1},
        {"texture changes", {textured(a, r), textured(b, r), textured(a, r)}, 3},
        {"solid quads together", {solid(r, {}), solid(r, {}), textured(a, r)}, 2},
        {"blend changes", {solid(r, {}), solid(r, {}, BlendMode::Additive), solid(r, {}, BlendMode::Additive)}, 2},
    };
    // The software renderer draws straight into this surface, so the surface has to outlive it.
    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, FRAME, FRAME, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.get());
    {
        DrawListRenderer drawer(renderer);
        for (const Case& c : cases) {
            DrawList list;
            for (const DrawQuad& q : c.quads) list.add(q);
            drawer.draw(list, UNIT_MAPPING);
            // One drawer serves all the cases, so the count has to start again with each draw; the
            // empty list comes first and gives 0.
            EXPECT_EQ(drawer.lastBatchCount(), c.batches) << c.what;
        }
    }
    SDL_DestroyRenderer(renderer);
}

TEST(Screenshot, WritesAPngThatReadsBackTheSame) {
    DrawList list;
    list.add(solid(Rect(0, 0, 16, 32), {10, 200, 30, 255}));
    SurfacePtr frame = draw(list);
    const auto path = pktest::tempPath("pk_sdl_shot.png");
    ASSERT_TRUE(savePng(frame.get(), path.string()));
    SurfacePtr back(IMG_Load(path.c_str()));
    ASSERT_TRUE(back);
    // The loader chooses a layout to suit the file, so the picture is converted to the byte order
    // that pixelAt() reads.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(back.get(), SDL_PIXELFORMAT_RGBA32, 0));
    EXPECT_EQ(rgba->w, FRAME);
    expectPixel(rgba.get(), 4, 16, {10, 200, 30});
    expectPixel(rgba.get(), 28, 16, {0, 0, 0});
}

TEST(Screenshot, UnwritablePathFailsWithALine) {
    SurfacePtr frame = draw(DrawList());
    // Capturing begins after the frame is drawn, so the single line can only come from the failed
    // save.
    pktest::LogCapture log;
    EXPECT_FALSE(savePng(frame.get(), "/nonexistent-dir/shot.png"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("/nonexistent-dir/shot.png"), std::string::npos);
}

} // namespace
