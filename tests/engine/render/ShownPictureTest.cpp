// The shown picture tells a backend whether a new draw list changes the screen, and where: a
// backend that redraws only that part must never miss a pixel that changed.

#include <pk/backend/ShownPicture.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

using pk::DrawList;
using pk::DrawQuad;
using pk::Rect;
using pk::ShownPicture;
using pk::Vec2;

// Corners go around the square from the lowest x and y, so 0 and 2 are opposite.
DrawQuad square(float x, float y, float side) {
    DrawQuad quad;
    quad.corners[0] = Vec2(x, y);
    quad.corners[1] = Vec2(x + side, y);
    quad.corners[2] = Vec2(x + side, y + side);
    quad.corners[3] = Vec2(x, y + side);
    return quad;
}

DrawList listOf(std::initializer_list<DrawQuad> quads) {
    DrawList list;
    for (const DrawQuad& quad : quads) list.add(quad);
    return list;
}

// Each case starts from a fresh ShownPicture holding {back, a} and swaps in one other list. The
// bounds must cover old and new places alike: for "moved", a spans 10 to 20 on both axes and b
// reaches x 120 and y 220, so the union starts at (10, 10) and measures 110 x 210.
TEST(ShownPictureTest, TheChangedPartBoundsEveryQuadThatDiffersBeforeOrAfter) {
    const DrawQuad back = square(0, 0, 1000), a = square(10, 10, 10), b = square(100, 200, 20);
    DrawQuad faded = a;
    faded.color.a = 100;
    struct Case {
        const char* change;
        DrawList after;
        Rect bounds;
    };
    // Order counts as well as content: "put underneath" holds the same two quads swapped, so both
    // places in the list differ and the bounds grow to all of back.
    const Case cases[] = {
        {"moved", listOf({back, b}), Rect(10, 10, 110, 210)},
        {"faded", listOf({back, faded}), Rect(10, 10, 10, 10)},
        {"added on top", listOf({back, a, b}), Rect(100, 200, 20, 20)},
        {"removed", listOf({back}), Rect(10, 10, 10, 10)},
        {"put underneath", listOf({a, back}), Rect(0, 0, 1000, 1000)},
    };
    for (const Case& c : cases) {
        ShownPicture shown;
        ASSERT_TRUE(shown.replaceIfChanged(listOf({back, a})));
        EXPECT_FALSE(shown.changedInPart()) << "the first picture is drawn whole";
        ASSERT_TRUE(shown.replaceIfChanged(c.after)) << c.change;
        ASSERT_TRUE(shown.changedInPart()) << c.change;
        const Rect& got = shown.changedBounds();
        EXPECT_EQ(got.origin.x, c.bounds.origin.x) << c.change;
        EXPECT_EQ(got.origin.y, c.bounds.origin.y) << c.change;
        EXPECT_EQ(got.size.width, c.bounds.size.width) << c.change;
        EXPECT_EQ(got.size.height, c.bounds.size.height) << c.change;
        // The call above must have stored the new list, not just compared it, or this one would
        // report a change again.
        EXPECT_FALSE(shown.replaceIfChanged(c.after)) << c.change << ", shown again";
    }
}

// After forget() even an equal list counts as changed, and no part is offered because there is no
// old picture to compare with.
TEST(ShownPictureTest, AForgottenPictureOrOneWithoutBoundsIsRedrawnWhole) {
    ShownPicture shown;
    const DrawList still = listOf({square(0, 0, 10)});
    shown.replaceIfChanged(still);
    shown.forget();
    EXPECT_TRUE(shown.replaceIfChanged(still));
    EXPECT_FALSE(shown.changedInPart());
    // An infinite side leaves no finite bounds: still a change, but not one in part.
    const DrawList far = listOf({square(0, 0, std::numeric_limits<float>::infinity())});
    EXPECT_TRUE(shown.replaceIfChanged(far));
    EXPECT_FALSE(shown.changedInPart());
}

} // namespace
