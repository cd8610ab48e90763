/*
 * Lays out text in small bitmap fonts and checks the label's size and the quads it draws. Labels
 * come from one fixture helper, and a second one visits a label into a fresh draw list, where a
 * visible glyph gives one quad. The font root set before a test is what lets fonts be named
 * without a path. Expected numbers are sums of glyph advances, kerning and line heights, so
 * changing a font file means working them out again.
 */
#include <pk/backend/AutoreleasePool.h>
#include <pk/scene/Label.h>

#include "support/LogCapture.h"
#include "support/SharedSamples.h"

#include <pk/base/Ref.h>
#include <pk/files/FileUtils.h>
#include <pk/render/BitmapFont.h>
#include <pk/render/DrawList.h>

#include <gtest/gtest.h>

namespace {

// tiny.fnt: line height 12; A 8 wide (advance 8), B 6 wide at +1 (advance 7), C 6 (advance 6),
// space advance 4, é 6; kerning A→B −2. So "AB" advances 13 and "AB C" 23.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override { pk::FileUtils::getInstance()->setResourceRoot(PK_FIXTURES_DIR "/engine/fonts"); }
    void TearDown() override {
        // The root is process-wide and must not leak into other tests. The drain then releases
        // objects the test left in the autorelease pool.
        pk::FileUtils::getInstance()->setResourceRoot("");
        pk::AutoreleasePool::instance().drain();
    }
    // The returned reference keeps the label alive for the test. It is null when the font cannot
    // be loaded, so tests check it before use where that matters.
    static pk::RefPtr<pk::Label> label(const std::string& text, pk::TextHAlignment h = pk::TextHAlignment::Left,
                                       int maxWidth = 0, const char* font = "tiny.fnt") {
        return pk::Label::createWithBMFont(font, text, h, maxWidth);
    }
    static pk::DrawList drawn(pk::Node* node) {
        pk::DrawList list;
        // Drawn at full opacity in white under a default transform, so the quads show the label's
        // own position and colour unchanged.
        node->visit(list, pk::Transform(), 255, pk::Color3B::WHITE);
        return list;
    }
};

TEST_F(LabelTest, ContentSizeIsTheWidestLineAndEveryLineHeight) {
    struct Case {
        const char* text;
        int maxWidth;
        float spacing;
        pk::Size size;
        size_t quads;
    };
    // "AB C" is 13 + 4 + 6 = 23 wide, so it breaks at a limit of 15 and just fits at 23; the space
    // at a break adds no width. "ABABAB" has no space to break at and stays one line of 3 × 13 =
    // 39. Spacing counts between lines only: 12 + 5 + 12 = 29. The bad byte \xFF draws nothing but
    // parts A from B, so no kerning applies: 8 + 7 = 15. Its literal is split because B would
    // otherwise be read as another hex digit of the escape.
    const Case cases[] = {
        {"AB", 0, 0, {13, 12}, 2},
        {"AB C", 0, 0, {23, 12}, 3},
        {"AB\nC", 0, 0, {13, 24}, 3},
        {"AB\nC", 0, 5, {13, 29}, 3},
        {"AB C AB", 15, 0, {13, 36}, 5},
        {"AB C AB", 23, 0, {23, 24}, 5},
        {"ABABAB", 10, 0, {39, 12}, 6},
        {"A \xC3\xA9", 0, 0, {18, 12}, 2},
        {"A\xFF"
         "B",
         0,
         0,
         {15, 12},
         2},
        {"\n", 0, 0, {0, 24}, 0},
        {"", 0, 0, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        auto l = label(c.text, pk::TextHAlignment::Left, c.maxWidth);
        ASSERT_TRUE(l);
        l->setLineSpacing(c.spacing);
        EXPECT_EQ(l->getContentSize(), c.size) << c.text;
        EXPECT_EQ(drawn(l).size(), c.quads) << c.text;
    }
}

TEST_F(LabelTest, LinesAlignWithinTheWidestLine) {
    struct Case {
        pk::TextHAlignment h;
        float cLeft;
    };
    // The widest line is 13 and C is 6, which leaves 7 to share out: none, half or all of it goes
    // to the left of C.
    const Case cases[] = {
        {pk::TextHAlignment::Left, 0}, {pk::TextHAlignment::Center, 3.5f}, {pk::TextHAlignment::Right, 7}};
    for (const Case& c : cases) {
        auto l = label("AB\nC", c.h);
        // With the anchor in the lower left corner and no position set, quad corners can be read
        // directly as label coordinates.
        l->setAnchorPoint(pk::Vec2(0, 0));
        pk::DrawList list = drawn(l);
        ASSERT_EQ(list.size(), 3u);
        const pk::DrawQuad& cQuad = list.quads()[2];
        // Second line's top is 12; C hangs 2 below it and is 10 tall.
        EXPECT_FLOAT_EQ(cQuad.corners[0].x, c.cLeft);
        EXPECT_FLOAT_EQ(cQuad.corners[0].y, 0);
        EXPECT_FLOAT_EQ(cQuad.corners[2].y, 10);
        // B sits after A's advance, kerned, at its own x offset.
        EXPECT_FLOAT_EQ(list.quads()[1].corners[0].x, 8 - 2 + 1);
    }
}

TEST_F(LabelTest, VerticalAlignmentPlacesTheTextInItsBox) {
    struct Case {
        pk::TextVAlignment v;
        float aBottom;
    };
    // The text is 12 high in a box of 40, so 28 is left: all of it below the text at the top, 14
    // when centred, none at the bottom.
    const Case cases[] = {
        {pk::TextVAlignment::Top, 28}, {pk::TextVAlignment::Center, 14}, {pk::TextVAlignment::Bottom, 0}};
    for (const Case& c : cases) {
        auto l = label("A");
        l->setAnchorPoint(pk::Vec2(0, 0));
        // A width of 0 leaves the width to the text, so the size stays 8 wide while the height
        // becomes 40.
        l->setDimensions(0, 40);
        l->setAlignment(pk::TextHAlignment::Left, c.v);
        EXPECT_EQ(l->getContentSize(), pk::Size(8, 40));
        EXPECT_FLOAT_EQ(drawn(l).quads()[0].corners[0].y, c.aBottom);
    }
}

TEST_F(LabelTest, GlyphsTakeTheirPageRectangleAndTheColourPassedDown) {
    auto l = label("B");
    l->setAnchorPoint(pk::Vec2(0, 0));
    l->setOpacity(100);
    l->setColor(pk::Color3B{10, 20, 30});
    pk::DrawList list = drawn(l);
    ASSERT_EQ(list.size(), 1u);
    const pk::DrawQuad& quad = list.quads()[0];
    EXPECT_EQ(quad.textureRect, pk::Rect(8, 0, 6, 10));
    EXPECT_EQ(quad.texture, l->getFont()->getPageTexture(0));
    // Texture coordinates are the page rectangle divided by the page size of 64: the left edge at
    // 8 and the lower edge at 10.
    EXPECT_FLOAT_EQ(quad.uv[3].x, 8 / 64.f);
    EXPECT_FLOAT_EQ(quad.uv[1].y, 10 / 64.f);
    EXPECT_EQ(quad.color, (pk::Color4B{10, 20, 30, 100}));
    EXPECT_TRUE(l->isCascadeOpacityEnabled());
    EXPECT_TRUE(l->isCascadeColorEnabled());
}

// Sizes are read straight after each setter, with no drawing between, so a setter must not leave
// an old size behind. The first width adds "AB C", a space and "AB" to 40.
TEST_F(LabelTest, SettersLayOutAgain) {
    auto l = label("AB C AB");
    EXPECT_EQ(l->getContentSize(), pk::Size(23 + 4 + 13, 12));
    l->setMaxLineWidth(15);
    EXPECT_EQ(l->getContentSize(), pk::Size(13, 36));
    l->setString("C");
    EXPECT_EQ(l->getString(), "C");
    EXPECT_EQ(l->getContentSize(), pk::Size(6, 12));
    EXPECT_EQ(l->getVisibleGlyphCount(), 1u);
}

TEST_F(LabelTest, SampleFontWidthMatchesTheHandSum) {
    PKTEST_NEED_SHARED_SAMPLE(PK_FORMATS_DIR "/bmfont");
    // Nexa Light: A 22, kerning A→V −4, V 22, '.' 6; line height 32.
    auto l =
        label("AV.", pk::TextHAlignment::Left, 0, PK_FORMATS_DIR "/bmfont/NexaLight32Multi_bmfont_2pages_kern.fnt");
    ASSERT_TRUE(l);
    // The sum is 22 − 4 + 22 + 6 = 46; without the kerning it would be 50.
    EXPECT_EQ(l->getContentSize(), pk::Size(46, 32));
    EXPECT_EQ(l->getVisibleGlyphCount(), 3u);
}

TEST_F(LabelTest, BadFontsAndGlyphsNeverCrash) {
    {
        pktest::LogCapture logs;
        EXPECT_EQ(pk::Label::createWithBMFont("no_such.fnt", "x"), nullptr);
        EXPECT_TRUE(logs.oneLineWith({"no_such.fnt"}));
    }
    {
        pktest::LogCapture logs;
        // D names page 3 and E lies outside the page: both dropped when the font loads.
        auto l = label("ADE?", pk::TextHAlignment::Left, 0, "bad_glyphs.fnt");
        ASSERT_TRUE(l);
        // Of the four characters just A is left, 8 wide; the '?' takes no room either and is not
        // part of the dropped count.
        EXPECT_EQ(l->getContentSize(), pk::Size(8, 12));
        EXPECT_EQ(drawn(l).size(), 1u);
        EXPECT_TRUE(logs.oneLineWith({"bad_glyphs.fnt", "2 glyphs dropped"}));
    }
    {
        pktest::LogCapture logs;
        // The page image is missing: layout still works and nothing is drawn.
        auto l = label("AAA", pk::TextHAlignment::Left, 0, "missing_page.fnt");
        ASSERT_TRUE(l);
        EXPECT_EQ(l->getContentSize(), pk::Size(24, 12));
        EXPECT_EQ(drawn(l).size(), 0u);
        // Drawn a second time to show that the missing page is handled the same way on a later
        // visit.
        EXPECT_EQ(drawn(l).size(), 0u);
    }
}

} // namespace
