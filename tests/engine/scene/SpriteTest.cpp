/*
 * Creates sprites from sheet frames, image files or nothing at all, visits them into a DrawList
 * and checks the quads: corner positions, texture coordinates, colour and blend mode. Corners 0 to
 * 3 are bottom left, bottom right, top right and top left, and uv uses the same indices, with v
 * growing downwards in the picture. Most frame tests call loadSheet() first, because the fixture
 * starts each test with an empty frame cache.
 */
#include <pk/backend/AutoreleasePool.h>
#include <pk/scene/Sprite.h>

#include "support/LogCapture.h"

#include <pk/base/Ref.h>
#include <pk/files/FileUtils.h>
#include <pk/render/SpriteFrame.h>
#include <pk/render/Texture.h>

#include <gtest/gtest.h>

namespace {

// Wide enough for float rounding in turns and divisions, and far below one pixel.
constexpr float EPS = 1e-4f;

void expectNear(pk::Vec2 actual, pk::Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, EPS) << what;
    EXPECT_NEAR(actual.y, expected.y, EPS) << what;
}

// Draws one node the way the scene walk does, from an untransformed world.
pk::DrawList drawn(pk::Node* node) {
    pk::DrawList list;
    node->visit(list, pk::Transform(), 255, pk::Color3B::WHITE);
    return list;
}

// fmt3.plist: on the 64 x 32 picture, "blocks/cell red.png" is 10 x 20 of a 16 x 24 picture,
// trimmed and offset by (1.5, -1), turned in the 20 x 10 area at (2, 2); "plain.png" is 30 x 30 at
// (34, 1), as it is. Its broken frames log a line each as it loads.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        pk::SpriteFrameCache::getInstance()->removeAll();
        pk::FileUtils::getInstance()->setResourceRoot(PK_FIXTURES_DIR "/engine");
        pk::FileUtils::getInstance()->setSearchPaths({"sheets"});
    }
    void TearDown() override {
        pk::SpriteFrameCache::getInstance()->removeAll();
        pk::FileUtils::getInstance()->setSearchPaths({});
        pk::FileUtils::getInstance()->setResourceRoot("");
        // The pool also holds sprites made by create(), so draining it lets them go before the
        // next test.
        pk::AutoreleasePool::instance().drain();
    }
    // The broken frames of the sheet are expected, so their lines are captured here and stay out
    // of the checks of the calling test.
    static void loadSheet() {
        pktest::LogCapture brokenFrames;
        ASSERT_EQ(pk::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("fmt3.plist"), 2);
    }
};

TEST_F(SpriteTest, TrimmedRotatedFrameDrawsItsPixelsAtTheOffset) {
    loadSheet();
    pk::RefPtr<pk::Sprite> sprite = pk::Sprite::createWithSpriteFrameName("blocks/cell red.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), pk::Size(16, 24));
    EXPECT_EQ(sprite->getAnchorPoint(), pk::Vec2(0.5f, 0.5f));
    // With the anchor in the middle, the full 16 x 24 picture spans (92, 88) to (108, 112). The
    // trimmed part starts (16 - 10) / 2 + 1.5 = 4.5 from the left and (24 - 20) / 2 - 1 = 1 from
    // the bottom, which gives (96.5, 89).
    sprite->setPosition(100, 100);

    pk::DrawList list = drawn(sprite);
    ASSERT_EQ(list.size(), 1u);
    const pk::DrawQuad& quad = list.quads()[0];
    // 10 x 20 of the 16 x 24 picture, 4.5 from its left (offset 1.5) and 1 from its bottom (-1).
    expectNear(quad.corners[0], {96.5f, 89}, "bottom left");
    expectNear(quad.corners[2], {106.5f, 109}, "top right");
    // Its pixels lie turned clockwise in the 20 x 10 area at (2, 2) of the sheet.
    expectNear(quad.uv[3], {22 / 64.f, 2 / 32.f}, "top left uv");
    // The sprite's top edge runs down the right side of the area on the sheet, from y 2 to y 12,
    // so u stays the same along it and v changes.
    expectNear(quad.uv[2], {22 / 64.f, 12 / 32.f}, "top right uv");
    expectNear(quad.uv[1], {2 / 64.f, 12 / 32.f}, "bottom right uv");
    expectNear(quad.uv[0], {2 / 64.f, 2 / 32.f}, "bottom left uv");
    EXPECT_EQ(quad.texture, sprite->getTexture());
    // The rect keeps the unturned 10 x 20 size, although the pixels take up 20 x 10 on the sheet.
    EXPECT_EQ(quad.textureRect, pk::Rect(2, 2, 10, 20));
}

TEST_F(SpriteTest, FlipsMirrorTextureCoordinatesAndTheTrimOffset) {
    loadSheet();
    struct Case {
        bool flipX, flipY;
        pk::Vec2 topLeftUv, bottomRightUv;
    };
    // Edges of plain.png on the 64 x 32 picture: x runs from 34 to 64 and y from 1 to 31. A flip
    // swaps l with r or t with b.
    const float l = 34 / 64.f, r = 64 / 64.f, t = 1 / 32.f, b = 31 / 32.f;
    const Case cases[] = {
        {false, false, {l, t}, {r, b}},
        {true, false, {r, t}, {l, b}},
        {false, true, {l, b}, {r, t}},
        {true, true, {r, b}, {l, t}},
    };
    for (const Case& c : cases) {
        pk::RefPtr<pk::Sprite> sprite = pk::Sprite::createWithSpriteFrameName("plain.png");
        ASSERT_TRUE(sprite);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        pk::DrawList list = drawn(sprite);
        expectNear(list.quads()[0].uv[3], c.topLeftUv, "top left");
        expectNear(list.quads()[0].uv[1], c.bottomRightUv, "bottom right");
    }
    pk::RefPtr<pk::Sprite> cell = pk::Sprite::createWithSpriteFrameName("blocks/cell red.png");
    cell->setFlippedX(true);
    // With the anchor and position at zero, corner 0 reads directly as the trim margin. Unflipped,
    // the left margin is 4.5; flipped, it is 16 - 10 - 4.5 = 1.5, while the bottom margin stays 1.
    cell->setAnchorPoint(pk::Vec2(0, 0));
    expectNear(drawn(cell).quads()[0].corners[0], {1.5f, 1}, "flipped trim sits 4.5 from the right");
}

TEST_F(SpriteTest, NodeTransformReachesTheCorners) {
    pk::RefPtr<pk::Sprite> sprite = pk::Sprite::create();
    sprite->setTextureRect(pk::Rect(0, 0, 10, 20));
    sprite->setPosition(50, 60);
    sprite->setRotation(90);
    sprite->setScale(2);
    // Scaled, the sprite is 20 x 40 about (50, 60), so its bottom left corner is (-10, -20) from
    // the centre. A clockwise turn makes that (-20, 10), hence (30, 70); the opposite corner goes
    // to (70, 50) in the same way.
    pk::DrawList list = drawn(sprite);
    // Clockwise quarter turn: the bottom-left corner goes to the top left, 20 wide and 40 tall turned.
    expectNear(list.quads()[0].corners[0], {30, 70}, "bottom left");
    expectNear(list.quads()[0].corners[2], {70, 50}, "top right");
}

TEST_F(SpriteTest, BlankSpriteIsWhiteAndTakesColourAndOpacityPassedDown) {
    pk::RefPtr<pk::Sprite> blank = pk::Sprite::create();
    EXPECT_EQ(blank->getContentSize(), pk::Size(0, 0));
    // Without a texture there is no image to take a size from, so the texture rect alone sets the
    // content size.
    blank->setTextureRect(pk::Rect(0, 0, 10, 20));
    EXPECT_EQ(blank->getContentSize(), pk::Size(10, 20));
    pk::DrawList plain = drawn(blank);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain.quads()[0].texture, nullptr);
    EXPECT_EQ(plain.quads()[0].color, (pk::Color4B{255, 255, 255, 255}));

    pk::RefPtr<pk::Node> parent = pk::Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->setOpacity(128);
    parent->setColor(pk::Color3B{255, 0, 255});
    parent->addChild(blank);
    blank->setColor(pk::Color3B{255, 255, 0});
    blank->setBlendMode(pk::BlendMode::Additive);
    pk::DrawList list = drawn(parent);
    // The parent is a plain node and draws nothing, so the only quad is the sprite's. Its colour
    // is the product of both: green is lost to the parent's 0 and blue to its own 0, leaving red,
    // with the opacity of 128 passed down.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.quads()[0].color, (pk::Color4B{255, 0, 0, 128}));
    EXPECT_EQ(list.quads()[0].blend, pk::BlendMode::Additive);
}

TEST_F(SpriteTest, ImageFileSpritesAreAsBigAsTheImage) {
    pk::RefPtr<pk::Sprite> sprite = pk::Sprite::create("fmt3_sheet.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), pk::Size(64, 32));
    pk::DrawList list = drawn(sprite);
    // The uv corners reach 0 and 1, so the whole image is shown without any sheet being loaded.
    expectNear(list.quads()[0].uv[3], {0, 0}, "top left");
    expectNear(list.quads()[0].uv[1], {1, 1}, "bottom right");
}

// The frame flag picks the way of creation. A frame name not in the cache, a file that is not
// there and a file that is no image must all end in null with exactly one line naming the culprit.
TEST_F(SpriteTest, UnknownFramesAndMissingImagesGiveNullWithOneLine) {
    struct Case {
        const char* name;
        bool frame;
    };
    const Case cases[] = {{"no_such_frame.png", true}, {"no_such_image.png", false}, {"fake_image.png", false}};
    for (const Case& c : cases) {
        pktest::LogCapture logs;
        pk::Sprite* sprite = c.frame ? pk::Sprite::createWithSpriteFrameName(c.name) : pk::Sprite::create(c.name);
        EXPECT_EQ(sprite, nullptr) << c.name;
        EXPECT_TRUE(logs.oneLineWith({c.name})) << c.name;
    }
    // A null frame is refused as well; this call is outside any capture, so only its result is
    // checked.
    EXPECT_EQ(pk::Sprite::createWithSpriteFrame(nullptr), nullptr);
}

} // namespace
