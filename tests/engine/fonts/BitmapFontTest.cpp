/*
 * Checks the reading of bitmap font descriptions, from whole sample files down to single bad
 * lines. Fonts come in two ways: by name through BitmapFontCache, which finds the file with
 * FileUtils, or by handing text and a path straight to BitmapFont::parse. The tests then look at
 * glyphs, kernings and page files, while a LogCapture shows what was reported. A bad glyph costs
 * that glyph and a file that cannot be used gives null, each with a single log line; page textures
 * are loaded later, when first asked for.
 */
#include <pk/render/BitmapFont.h>

#include "support/LogCapture.h"
#include "support/SharedSamples.h"

#include <pk/files/FileUtils.h>
#include <pk/render/Texture.h>

#include <gtest/gtest.h>

namespace {

class BitmapFontTest : public ::testing::Test {
protected:
    // Lets the tests name their own fixtures without a folder, as in "quirks.fnt".
    void SetUp() override { pk::FileUtils::getInstance()->setResourceRoot(PK_FIXTURES_DIR "/engine/fonts"); }
    void TearDown() override { pk::FileUtils::getInstance()->setResourceRoot(""); }
};

TEST_F(BitmapFontTest, ParsesTheSampleFilesAsTheirToolsWroteThem) {
    struct Case {
        const char* file;
        size_t glyphs, kernings, pages;
        float lineHeight, base;
    };
    const Case cases[] = {
        {"NexaLight32Multi_bmfont_2pages_kern.fnt", 96, 487, 2, 32, 24},
        {"MarkerFelt_glyphdesigner_kern.fnt", 94, 3680, 1, 47, 37},
        {"Glyphite_tabs_fractional.fnt", 30, 0, 1, 48, 39},
        {"fontbm_test0_crlf_2pages_kern.fnt", 95, 856, 2, 45, 34},
    };
    PKTEST_NEED_SHARED_SAMPLE(PK_FORMATS_DIR "/bmfont");
    for (const Case& c : cases) {
        // A new capture for each file, so a line logged for one is not blamed on the next.
        pktest::LogCapture logs;
        const pk::BitmapFont* font =
            pk::BitmapFontCache::getInstance()->getFont(std::string(PK_FORMATS_DIR "/bmfont/") + c.file);
        ASSERT_TRUE(font) << c.file;
        // The message is built only when the check fails, so front() is reached only when there is
        // a line to show.
        EXPECT_TRUE(logs.lines().empty()) << c.file << ": " << logs.lines().front();
        EXPECT_EQ(font->getGlyphCount(), c.glyphs) << c.file;
        EXPECT_EQ(font->getKerningCount(), c.kernings) << c.file;
        EXPECT_EQ(font->getPageFiles().size(), c.pages) << c.file;
        EXPECT_EQ(font->getLineHeight(), c.lineHeight) << c.file;
        EXPECT_EQ(font->getBase(), c.base) << c.file;
    }
}

TEST_F(BitmapFontTest, ReadsQuotedStringsTabsFractionsAndCarriageReturns) {
    PKTEST_NEED_SHARED_SAMPLE(PK_FORMATS_DIR "/bmfont");
    auto* cache = pk::BitmapFontCache::getInstance();
    const pk::BitmapFont* glyphite = cache->getFont(PK_FORMATS_DIR "/bmfont/Glyphite_tabs_fractional.fnt");
    ASSERT_TRUE(glyphite && glyphite->getGlyph('.'));
    // The value is exactly 3267 / 256, so a float holds it without rounding, while reading it as
    // an integer would leave 12.
    EXPECT_FLOAT_EQ(glyphite->getGlyph('.')->xAdvance, 12.76171875f);
    EXPECT_EQ(glyphite->getGlyph('.')->xOffset, -3);
    // The page name keeps its space, which a reader that splits the line at blanks without minding
    // the quotes would cut after "Untitled". The page is looked for beside the font file.
    EXPECT_EQ(glyphite->getPageFiles()[0], PK_FORMATS_DIR "/bmfont/Untitled Scene.png");

    const pk::BitmapFont* marker = cache->getFont(PK_FORMATS_DIR "/bmfont/MarkerFelt_glyphdesigner_kern.fnt");
    ASSERT_TRUE(marker && marker->getGlyph('"') && marker->getGlyph('!'));
    EXPECT_EQ(marker->getGlyph('"')->rect, pk::Rect(416, 188, 19, 19));
    EXPECT_EQ(marker->getGlyph('!')->yOffset, -4);
    // Kerning belongs to an ordered pair: 32 followed by 53 moves closer by 2, while the reverse
    // order has no entry and gives 0.
    EXPECT_EQ(marker->getKerning(32, 53), -2);
    EXPECT_EQ(marker->getKerning(53, 32), 0);

    const pk::BitmapFont* fontbm = cache->getFont(PK_FORMATS_DIR "/bmfont/fontbm_test0_crlf_2pages_kern.fnt");
    ASSERT_TRUE(fontbm);
    EXPECT_EQ(fontbm->getPageFiles()[1], PK_FORMATS_DIR "/bmfont/test0_1.png");
}

// quirks.fnt, written by hand the ways the tools write theirs: CRLF line ends, tabs between
// fields, a quoted page name with a space, fractional advances, two pages and a kerning pair.
TEST_F(BitmapFontTest, ReadsTheWaysToolsWriteTheirFiles) {
    pktest::LogCapture logs;
    const pk::BitmapFont* font = pk::BitmapFontCache::getInstance()->getFont("quirks.fnt");
    ASSERT_TRUE(font);
    // The unusual spellings are all valid, so none may cause a warning.
    EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
    EXPECT_EQ(font->getLineHeight(), 20);
    EXPECT_EQ(font->getBase(), 16);
    EXPECT_EQ(font->getGlyphCount(), 3u);
    ASSERT_EQ(font->getPageFiles().size(), 2u);
    EXPECT_EQ(font->getPageFiles()[0], PK_FIXTURES_DIR "/engine/fonts/quirks page.png");
    EXPECT_EQ(font->getPageFiles()[1], PK_FIXTURES_DIR "/engine/fonts/quirks_1.png");
    ASSERT_TRUE(font->getGlyph('A') && font->getGlyph('B'));
    // Both advances have a fraction that a whole-number reader would lose: 8.25 and 7.5 would turn
    // into 8 and 7.
    EXPECT_FLOAT_EQ(font->getGlyph('A')->xAdvance, 8.25f);
    EXPECT_EQ(font->getGlyph('A')->xOffset, -1);
    EXPECT_EQ(font->getGlyph('B')->rect, pk::Rect(10, 0, 6, 10));
    EXPECT_FLOAT_EQ(font->getGlyph('B')->xAdvance, 7.5f);
    EXPECT_EQ(font->getKerning('A', 'B'), -2);
    EXPECT_EQ(font->getKerning('B', 'A'), 0);
}

TEST_F(BitmapFontTest, DropsGlyphsOutsideTheirPageWithOneLine) {
    // Four of the six glyphs are dropped: 66 names page 1 where only page 0 exists, 67 reaches x =
    // 60 + 8 = 68 on a page 64 wide, 68 has a negative width, and -5 is no character code. The
    // space stays although it lies at 900, since with no width or height it takes nothing from the
    // page. Of the kernings, the one without a second character is ignored.
    const std::string text = "common lineHeight=12 base=10 scaleW=64 scaleH=64 pages=1\n"
                             "page id=0 file=\"p.png\"\n"
                             "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=8 page=0\n"
                             "char id=66 x=0 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=8 page=1\n"
                             "char id=67 x=60 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=8 page=0\n"
                             "char id=68 x=0 y=0 width=-3 height=10 xoffset=0 yoffset=2 xadvance=8 page=0\n"
                             "char id=-5 x=0 y=0 width=1 height=1 xadvance=8 page=0\n"
                             "char id=32 x=900 y=900 width=0 height=0 xadvance=4 page=0\n"
                             "kerning first=65 second=\n"
                             "kerning first=65 second=65 amount=-1\n";
    pktest::LogCapture logs;
    // The path opens no file here; it names the font in the log line and gives the folder for its
    // pages, so "p.png" becomes "/fonts/p.png".
    auto font = pk::BitmapFont::parse(text, "/fonts/f.fnt");
    ASSERT_TRUE(font);
    // One line covers all the dropped glyphs together, so a badly damaged font does not flood the
    // log.
    EXPECT_TRUE(logs.oneLineWith({"/fonts/f.fnt", "4 glyphs dropped"}))
        << (logs.lines().empty() ? "" : logs.lines()[0]);
    EXPECT_TRUE(font->getGlyph('A'));
    EXPECT_TRUE(font->getGlyph(' '));
    for (uint32_t dropped : {'B', 'C', 'D'}) EXPECT_FALSE(font->getGlyph(dropped)) << char(dropped);
    EXPECT_EQ(font->getKerningCount(), 1u);
    EXPECT_EQ(font->getPageFiles()[0], "/fonts/p.png");
}

// Numbers far past any font's reach must not overflow on their way into floats and ints.
TEST_F(BitmapFontTest, AbsurdNumbersDropTheGlyphOrReadAsAbsurd) {
    // Converting 1e300 to an int or a float is undefined in C++, so the range has to be checked
    // while the number is still a double. Glyph 66 fails by its page, 67 by its x and the third by
    // its own code, which leaves only 65. The kerning goes too, as its first character is out of
    // range.
    const std::string glyphs = "common lineHeight=12 base=10 scaleW=64 scaleH=64 pages=1\n"
                               "page id=0 file=\"p.png\"\n"
                               "char id=65 x=0 y=0 width=8 height=10 xadvance=8 page=0\n"
                               "char id=66 x=0 y=0 width=8 height=10 xadvance=8 page=1e300\n"
                               "char id=67 x=1e300 y=0 width=8 height=10 xadvance=8 page=0\n"
                               "char id=1e300 x=0 y=0 width=8 height=10 xadvance=8 page=0\n"
                               "kerning first=1e300 second=65 amount=1e300\n";
    pktest::LogCapture logs;
    auto font = pk::BitmapFont::parse(glyphs, "/fonts/big.fnt");
    ASSERT_TRUE(font);
    EXPECT_TRUE(logs.oneLineWith({"/fonts/big.fnt", "3 glyphs dropped"}));
    EXPECT_EQ(font->getGlyphCount(), 1u);
    EXPECT_EQ(font->getKerningCount(), 0u);

    // A line height beyond reach concerns the whole font, so the result is null instead of a font
    // with fewer glyphs.
    EXPECT_FALSE(pk::BitmapFont::parse("common lineHeight=1e300 scaleW=64 scaleH=64\nchar id=65 width=0 height=0\n",
                                       "/fonts/tall.fnt"));
}

TEST_F(BitmapFontTest, BrokenFilesLogOneLineAndGiveNull) {
    struct Case {
        const char* file;
        const char* mentions;
    };
    // Each file is paired with a word its log line must contain, so a file refused for a different
    // reason fails the test. The last one is an image: it is read as text and refused for having
    // no "common" line.
    const Case cases[] = {
        {"no_common.fnt", "common"}, {"truncated.fnt", "no glyphs"},    {"no_glyphs.fnt", "no glyphs"},
        {"absurd.fnt", "absurd"},    {"no_such_font.fnt", "not found"}, {"tiny.png", "common"},
    };
    for (const Case& c : cases) {
        pktest::LogCapture logs;
        EXPECT_EQ(pk::BitmapFontCache::getInstance()->getFont(c.file), nullptr) << c.file;
        // The line must name the file as well as the problem, and there may be only one.
        EXPECT_TRUE(logs.oneLineWith({c.file, c.mentions}))
            << c.file << ": " << (logs.lines().empty() ? "" : logs.lines()[0]);
    }
}

TEST_F(BitmapFontTest, FontsAreCachedByFullPathAndPagesLoadOnFirstUse) {
    auto* cache = pk::BitmapFontCache::getInstance();
    const pk::BitmapFont* font = cache->getFont("tiny.fnt");
    ASSERT_TRUE(font);
    // The short name and the full path lead to the same object, not to an equal copy, which is why
    // the pointers are compared.
    EXPECT_EQ(cache->getFont(PK_FIXTURES_DIR "/engine/fonts/tiny.fnt"), font);
    ASSERT_TRUE(font->getPageTexture(0));
    EXPECT_EQ(font->getPageTexture(0)->getPixelSize(), pk::Size(64, 64));
    // The font has a single page, so 1 is just past the end and -1 just before the start; both
    // give null and neither may read outside the list.
    EXPECT_EQ(font->getPageTexture(1), nullptr);
    EXPECT_EQ(font->getPageTexture(-1), nullptr);

    // Parsed afresh, so no earlier test has tried its page yet.
    auto text = pk::FileUtils::getInstance()->getStringFromFile("missing_page.fnt");
    ASSERT_TRUE(text);
    auto missing = pk::BitmapFont::parse(*text, PK_FIXTURES_DIR "/engine/fonts/missing_page.fnt");
    ASSERT_TRUE(missing);
    // Starts after the parsing, so it hears only the page loads.
    pktest::LogCapture logs;
    EXPECT_EQ(missing->getPageTexture(0), nullptr);
    // Asking again must not log again: the check below accepts one line for both calls, so a
    // failed load has to be remembered.
    EXPECT_EQ(missing->getPageTexture(0), nullptr);
    EXPECT_TRUE(logs.oneLineWith({"missing_page.fnt", "no_such_page.png"}));
}

} // namespace
