/*
 * Loads sheet files into the one shared SpriteFrameCache and checks what comes out: how many
 * frames were added, their rect, turn, offset and original size, which texture they share, and
 * what is logged for bad input. The fixture points FileUtils at the fixture folder, so tests can
 * name most sheets by bare file name, while LogCapture objects collect the lines logged during a
 * load. The decode-ahead listener and the resources-fixed setting are process-wide too but outside
 * the fixture's care, so a test that changes one of them puts it back at its end.
 */
#include <pk/render/SpriteFrame.h>

#include "support/LogCapture.h"
#include "support/SharedSamples.h"

#include <pk/backend/DecodeAhead.h>
#include <pk/files/FileUtils.h>
#include <pk/render/Texture.h>
#include <pk/scene/Sprite.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The cache outlives each test, so it is emptied on both sides: before, so that frames left by
// other tests cannot satisfy a lookup, and after, so that none of these frames leak into later
// tests. Search paths and resource root are put back to empty for the same reason.
class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache_->removeAll();
        pk::FileUtils::getInstance()->setResourceRoot(PK_FIXTURES_DIR "/engine");
        pk::FileUtils::getInstance()->setSearchPaths({"sheets"});
    }
    void TearDown() override {
        cache_->removeAll();
        pk::FileUtils::getInstance()->setSearchPaths({});
        pk::FileUtils::getInstance()->setResourceRoot("");
    }
    pk::SpriteFrameCache* cache_ = pk::SpriteFrameCache::getInstance();
};

struct ExpectedFrame {
    const char* name;
    pk::Rect rect;
    bool rotated;
    pk::Vec2 offset;
    pk::Size original;
};

// Looks each frame up by name and compares it field by field. A missing frame ends this helper
// early, since ASSERT_TRUE returns only from the function it stands in; the calling test goes on.
void expectFrames(pk::SpriteFrameCache* cache, std::initializer_list<ExpectedFrame> expected) {
    for (const ExpectedFrame& e : expected) {
        pk::SpriteFrame* frame = cache->getSpriteFrameByName(e.name);
        ASSERT_TRUE(frame) << e.name;
        EXPECT_EQ(frame->getRect(), e.rect) << e.name;
        EXPECT_EQ(frame->isRotated(), e.rotated) << e.name;
        EXPECT_EQ(frame->getOffset(), e.offset) << e.name;
        EXPECT_EQ(frame->getOriginalSize(), e.original) << e.name;
    }
}

TEST_F(SpriteFrameCacheTest, LoadsTheTexturePackerSample) {
    // An absolute path, so neither the resource root nor the search path set by the fixture takes
    // part in finding this sheet.
    const std::string sheet = PK_FORMATS_DIR "/sheets/packer_fmt2_rotated_trimmed.plist";
    PKTEST_NEED_SHARED_SAMPLE(sheet);
    pktest::LogCapture logs;
    EXPECT_EQ(cache_->addSpriteFramesWithFile(sheet), 6);
    EXPECT_TRUE(logs.lines().empty());
    // A rotated frame keeps its unturned size in the rect: tall_bar.png is given as 8 x 60 at (1,
    // 1) but takes 60 x 8 of the sheet, which is why wide_bar.png can start at y 11. The offset is
    // measured between centres: hero_idle.png is 20 wide in a picture 32 wide, so an offset of -2
    // leaves (32 - 20) / 2 - 2 = 4 on its left.
    expectFrames(cache_, {
                             {"tall_bar.png", pk::Rect(1, 1, 8, 60), true, pk::Vec2(0, 0), pk::Size(8, 60)},
                             {"wide_bar.png", pk::Rect(1, 11, 60, 8), false, pk::Vec2(0, 0), pk::Size(60, 8)},
                             {"hero_idle.png", pk::Rect(1, 21, 20, 28), true, pk::Vec2(-2, 0), pk::Size(32, 32)},
                             {"hero_run.png", pk::Rect(31, 39, 16, 16), false, pk::Vec2(0, 0), pk::Size(32, 32)},
                             {"coin_copy.png", pk::Rect(31, 21, 16, 16), false, pk::Vec2(0, 0), pk::Size(16, 16)},
                         });
    pk::SpriteFrame* coin = cache_->getSpriteFrameByName("coin.png");
    ASSERT_TRUE(coin);
    // Comparing pointers shows that frames of one sheet share a single texture object instead of
    // loading the picture once per frame.
    EXPECT_EQ(coin->getTexture(), cache_->getSpriteFrameByName("coin_copy.png")->getTexture());
    EXPECT_EQ(coin->getTexture()->getPixelSize(), pk::Size(62, 56));
    EXPECT_EQ(coin->getTexture()->getPath(), PK_FORMATS_DIR "/sheets/gen_sheet.png");
}

// fmt2.plist, written by hand in the packer's format 2: a frame turned and trimmed, one as it is.
TEST_F(SpriteFrameCacheTest, Format2FramesKeepTheirTurnTrimAndOffset) {
    pktest::LogCapture logs;
    EXPECT_EQ(cache_->addSpriteFramesWithFile("fmt2.plist"), 2);
    // The streamed message is evaluated only when the check fails, that is when there is at least
    // one line, so front() is never called on an empty list.
    EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
    expectFrames(cache_, {
                             {"turned.png", pk::Rect(2, 2, 10, 20), true, pk::Vec2(1, -2), pk::Size(14, 26)},
                             {"flat.png", pk::Rect(34, 1, 30, 30), false, pk::Vec2(0, 0), pk::Size(30, 30)},
                         });
    EXPECT_EQ(cache_->getSpriteFrameByName("turned.png")->getTexture()->getPath(),
              PK_FIXTURES_DIR "/engine/sheets/fmt3_sheet.png");
}

// A sheet loaded at launch may serve a screen never opened: its picture is decoded ahead only
// once a sprite shows one of its frames; a picture of its own is decoded ahead as it is added. A
// listener that comes later hears of exactly the pictures asked for so far.
TEST_F(SpriteFrameCacheTest, ASheetsPictureIsDecodedAheadOnceASpriteShowsIt) {
    // Textures left by earlier tests would already have been asked for, so the cache starts empty
    // to make the list of heard paths exact.
    pk::TextureCache::getInstance()->removeAll();
    std::vector<std::string> heard;
    const auto listen = [&heard](const pk::Texture& texture) { heard.push_back(texture.getPath()); };
    // Registers the listener again as if it were new and returns what it is told during the call
    // itself. The list is sorted because the order in which earlier requests are repeated is not
    // part of what is checked.
    const auto listenAfresh = [&heard, &listen] {
        heard.clear();
        pk::setDecodeAhead(listen);
        std::sort(heard.begin(), heard.end());
        return heard;
    };
    pk::setDecodeAhead(listen);
    {
        // fmt3.plist has broken frames that log as they load; the capture takes those lines and
        // ends with this block.
        pktest::LogCapture brokenFrames;
        ASSERT_EQ(cache_->addSpriteFramesWithFile("fmt3.plist"), 2);
    }
    EXPECT_TRUE(heard.empty()) << "loading the sheet decodes nothing";
    EXPECT_TRUE(listenAfresh().empty()) << "nor does a listener that comes before any sprite";

    pk::RefPtr<pk::Sprite> plain(pk::Sprite::createWithSpriteFrameName("plain.png"));
    // This frame lies on the same sheet as plain.png, so it must not cause a second request.
    pk::RefPtr<pk::Sprite> cell(pk::Sprite::createWithSpriteFrameName("blocks/cell red.png"));
    ASSERT_TRUE(plain && cell);
    const std::string picture = PK_FIXTURES_DIR "/engine/sheets/fmt3_sheet.png";
    EXPECT_EQ(heard, std::vector<std::string>{picture}) << "the first sprite asks for the sheet, once";

    const std::string ownImage = PK_FIXTURES_DIR "/engine/fonts/tiny.png";
    ASSERT_TRUE(pk::TextureCache::getInstance()->addImage(ownImage));
    EXPECT_EQ(heard, (std::vector<std::string>{picture, ownImage})) << "an image of its own is asked for at once";

    // Sorted order, not the order of asking: "fonts/" comes before "sheets/".
    EXPECT_EQ(listenAfresh(), (std::vector<std::string>{ownImage, picture}));
    // The listener writes to heard by reference, so it has to be unset before heard goes out of
    // scope.
    pk::setDecodeAhead({});
    pk::TextureCache::getInstance()->removeAll();
}

TEST_F(SpriteFrameCacheTest, Format3WithAliasesSkipsOnlyTheBrokenFrames) {
    pktest::LogCapture logs;
    // The count is 2 although three names can be looked up below: the alias gives a second name to
    // the cell's frame and is not counted.
    EXPECT_EQ(cache_->addSpriteFramesWithFile("fmt3.plist"), 2);
    expectFrames(cache_,
                 {
                     {"blocks/cell red.png", pk::Rect(2, 2, 10, 20), true, pk::Vec2(1.5f, -1), pk::Size(16, 24)},
                     {"cell_alias.png", pk::Rect(2, 2, 10, 20), true, pk::Vec2(1.5f, -1), pk::Size(16, 24)},
                     {"plain.png", pk::Rect(34, 1, 30, 30), false, pk::Vec2(), pk::Size(30, 30)},
                 });
    EXPECT_EQ(cache_->getSpriteFrameByName("plain.png")->getTexture()->getPath(),
              PK_FIXTURES_DIR "/engine/sheets/fmt3_sheet.png");
    const char* skipped[] = {"outside.png", "rotated_outside.png", "wrong_type.png", "absurd.png", "not_a_dict.png"};
    // Has to be an ASSERT: the loop below indexes the log lines by the position of the skipped
    // names, which also fixes the order of the lines.
    ASSERT_EQ(logs.lines().size(), std::size(skipped));
    for (size_t i = 0; i < std::size(skipped); ++i) {
        EXPECT_EQ(cache_->getSpriteFrameByName(skipped[i]), nullptr) << skipped[i];
        EXPECT_NE(logs.lines()[i].find(skipped[i]), std::string::npos) << logs.lines()[i];
        EXPECT_NE(logs.lines()[i].find("fmt3.plist"), std::string::npos) << logs.lines()[i];
    }
}

TEST_F(SpriteFrameCacheTest, AFrameIsNamedBackByTheCache) {
    cache_->addSpriteFramesWithFile("fmt3.plist");
    EXPECT_EQ(cache_->getNameOf(cache_->getSpriteFrameByName("plain.png")), "plain.png");
    // This frame was never added to the cache, so there is no name to give back; an empty string
    // is the answer, as it is for null.
    pk::SpriteFrame* stranger = pk::SpriteFrame::create(nullptr);
    EXPECT_EQ(cache_->getNameOf(stranger), "");
    EXPECT_EQ(cache_->getNameOf(nullptr), "");
    // The RefPtr keeps the frame alive through removeAll(), so the last check asks about a valid
    // object that the cache no longer holds.
    pk::RefPtr<pk::SpriteFrame> dropped(cache_->getSpriteFrameByName("plain.png"));
    cache_->removeAll();
    EXPECT_EQ(cache_->getNameOf(dropped.get()), "");
}

// A sheet that fails as a whole returns 0 and logs exactly one line, which has to name both the
// file and the cause. The last case hands a picture to the sheet loader, which must end as an XML
// error like any other unreadable text.
TEST_F(SpriteFrameCacheTest, BrokenSheetsLogOneLineAndLoadNothing) {
    struct Case {
        const char* file;
        const char* mentions;
    };
    const Case cases[] = {
        {"truncated.plist", "XML error"},
        {"missing_texture.plist", "not_here.png"},
        {"texture_not_image.plist", "fake_image.png"},
        {"frames_wrong_type.plist", "frames"},
        {"format_unknown.plist", "format 7"},
        {"format_absurd.plist", "format 1e+300"},
        {"no_such_sheet.plist", "not found"},
        {"fmt3_sheet.png", "XML error"},
    };
    for (const Case& c : cases) {
        pktest::LogCapture logs;
        EXPECT_EQ(cache_->addSpriteFramesWithFile(c.file), 0) << c.file;
        EXPECT_TRUE(logs.oneLineWith({c.file, c.mentions}))
            << c.file << ": " << (logs.lines().empty() ? "(none)" : logs.lines()[0]);
    }
    EXPECT_EQ(cache_->getSpriteFrameByName("a.png"), nullptr);
}

// While resources are fixed, a sheet loaded again is parsed only when what its first load put is
// no longer all there; parsing shows as new frame objects.
TEST_F(SpriteFrameCacheTest, AFixedSheetIsParsedAgainOnlyWhenItsFramesAreNotAllHeld) {
    // disturb is a plain function pointer, so the lambdas in the table cannot capture and receive
    // the cache as an argument.
    struct Case {
        const char* name;
        bool fixed;
        void (*disturb)(pk::SpriteFrameCache*);
        bool parsedAgain;
    };
    const Case cases[] = {
        {"fixed, untouched", true, [](pk::SpriteFrameCache*) {}, false},
        {"not fixed", false, [](pk::SpriteFrameCache*) {}, true},
        {"a frame replaced", true,
         [](pk::SpriteFrameCache* cache) {
             // The replacement borrows the texture of turned.png, so the texture and the names all
             // stay in place and only the identity of flat.png differs. That alone must be enough
             // to have the sheet parsed again.
             cache->addSpriteFrame(pk::SpriteFrame::create(cache->getSpriteFrameByName("turned.png")->getTexture()),
                                   "flat.png");
         },
         true},
        {"the cache emptied", true, [](pk::SpriteFrameCache* cache) { cache->removeAll(); }, true},
        {"its texture dropped", true, [](pk::SpriteFrameCache*) { pk::TextureCache::getInstance()->removeAll(); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cache_->removeAll();
        pk::FileUtils::getInstance()->setResourcesFixed(c.fixed);
        ASSERT_EQ(cache_->addSpriteFramesWithFile("fmt2.plist"), 2);
        // Holding the old frame also keeps its address in use, so a newly parsed frame cannot land
        // on the same address and pass for the old one.
        const pk::RefPtr<pk::SpriteFrame> turned = cache_->getSpriteFrameByName("turned.png");
        c.disturb(cache_);
        EXPECT_EQ(cache_->addSpriteFramesWithFile("fmt2.plist"), 2);
        EXPECT_EQ(cache_->getSpriteFrameByName("turned.png") != turned.get(), c.parsedAgain);
        // Parsed again or not, the cache must end with the sheet's own values; in the replaced
        // case this shows flat.png restored.
        expectFrames(cache_, {
                                 {"turned.png", pk::Rect(2, 2, 10, 20), true, pk::Vec2(1, -2), pk::Size(14, 26)},
                                 {"flat.png", pk::Rect(34, 1, 30, 30), false, pk::Vec2(0, 0), pk::Size(30, 30)},
                             });
    }
    // TearDown does not reset this setting, so it is switched off here for the tests that follow.
    pk::FileUtils::getInstance()->setResourcesFixed(false);
}

} // namespace
