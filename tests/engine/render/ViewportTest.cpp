// Design units to frame pixels, and window pixels back through the letterbox.

#include <pk/backend/Viewport.h>

#include <gtest/gtest.h>

namespace {

using namespace pk;

// The scale is the smaller of the width and height ratios, and what is left over is split evenly.
// For a 400 × 400 window the ratios are 0.89 and 0.5, so the picture is 225 × 400 and x is (400 −
// 225) / 2 = 87.5. An empty window must give zeros and not NaN, which would fail the comparison.
TEST(Letterbox, FitsTheFrameCentredWithUniformScale) {
    struct Case {
        const char* what;
        Size frame, output;
        Letterbox want;
    };
    const Case cases[] = {
        {"same size", {450, 800}, {450, 800}, {0, 0, 450, 800}},
        {"wider window: bars left and right", {450, 800}, {900, 800}, {225, 0, 450, 800}},
        {"taller window: bars above and below", {450, 800}, {450, 1600}, {0, 400, 450, 800}},
        {"twice as big", {450, 800}, {900, 1600}, {0, 0, 900, 1600}},
        {"smaller and wider", {450, 800}, {400, 400}, {87.5f, 0, 225, 400}},
        {"minimised to nothing", {450, 800}, {0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Letterbox got = Letterbox::fit(c.frame, c.output);
        EXPECT_FLOAT_EQ(got.x, c.want.x) << c.what;
        EXPECT_FLOAT_EQ(got.y, c.want.y) << c.what;
        EXPECT_FLOAT_EQ(got.width, c.want.width) << c.what;
        EXPECT_FLOAT_EQ(got.height, c.want.height) << c.what;
    }
}

// Subtracts the letterbox origin, then divides by the scale. Points in the bars are not clamped:
// with the picture starting at x 225, window x 100 gives −125, so a caller can tell that the touch
// missed the frame. In the doubled window 90 becomes 45.
TEST(Letterbox, WindowPixelsMapBackIntoTheFrame) {
    const Size frame(450, 800);
    struct Case {
        const char* what;
        Size output;
        Vec2 at, want;
    };
    const Case cases[] = {
        {"centre of a wide window", {900, 800}, {450, 400}, {225, 400}},
        {"left edge of the picture", {900, 800}, {225, 0}, {0, 0}},
        {"in the left bar", {900, 800}, {100, 400}, {-125, 400}},
        {"scaled up window", {900, 1600}, {90, 160}, {45, 80}},
        {"tall window, top bar", {450, 1600}, {10, 390}, {10, -10}},
    };
    for (const Case& c : cases) {
        const Vec2 got = Letterbox::fit(frame, c.output).toFrame(c.at, frame);
        EXPECT_FLOAT_EQ(got.x, c.want.x) << c.what;
        EXPECT_FLOAT_EQ(got.y, c.want.y) << c.what;
    }
}

// Design y runs up and frame y runs down, so y becomes 800 − y × scale, with a scale of about
// 0.704. Design x 568 lands on 400.
TEST(FrameMapping, FlipsYAndScalesBothWays) {
    // A 450 × 800 frame showing the 1136-unit design height.
    const FrameMapping mapping{800.0f / 1136, 800};
    const Vec2 corners[] = {{0, 0}, {639, 1136}, {320, 568}, {12.5f, 1000}};
    for (Vec2 design : corners) {
        const Vec2 back = mapping.toDesign(mapping.toFrame(design));
        // The round trip multiplies and divides floats, hence a tolerance here instead of
        // near-exact equality.
        EXPECT_NEAR(back.x, design.x, 1e-3);
        EXPECT_NEAR(back.y, design.y, 1e-3);
    }
    EXPECT_FLOAT_EQ(mapping.toFrame({0, 0}).y, 800);
    EXPECT_FLOAT_EQ(mapping.toFrame({0, 1136}).y, 0);
    EXPECT_FLOAT_EQ(mapping.toFrame({568, 0}).x, 400);
}

} // namespace
