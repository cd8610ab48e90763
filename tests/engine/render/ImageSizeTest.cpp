/*
 * Checks that image sizes are read from the header alone, and that the texture cache takes in
 * images by these sizes. Small functions assemble the first bytes of PNG, JPEG and TIFF files by
 * hand, with no pixel data, and the table pairs them with the expected size or with nothing for
 * refused input. The cache tests then load by file name and from embedded bytes, and look textures
 * up again by key.
 */
#include <pk/render/Texture.h>

#include "support/LogCapture.h"

#include <pk/files/FileUtils.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

Bytes prefix(Bytes b, size_t n) {
    b.resize(n);
    return b;
}

Bytes png(uint32_t w, uint32_t h) {
    // The IHDR length of 13 covers width, height and the five bytes added last. Width starts at
    // byte 16 and height at 20, so the table's cut at 20 bytes loses the height.
    Bytes b = bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    for (uint32_t v : {w, h}) {
        for (int shift : {24, 16, 8, 0}) b.push_back(static_cast<uint8_t>(v >> shift));
    }
    for (int v : {8, 6, 0, 0, 0}) b.push_back(static_cast<uint8_t>(v));
    return b;
}

// SOI, an APP0 segment to skip, fill bytes, then a progressive SOF2.
Bytes jpeg(uint16_t w, uint16_t h) {
    // A segment length counts its own two bytes: 6 covers "JFIF" and 11 the frame header. Height
    // comes before width, and the table's cut at 15 bytes ends just before both.
    return bytes({0xFF, 0xD8, 0xFF, 0xE0, 0,      6,        'J',    'F',      'I', 'F', 0xFF, 0xFF,
                  0xC2, 0,    11,   8,    h >> 8, h & 0xFF, w >> 8, w & 0xFF, 3,   1,   0x22, 0});
}

// One IFD with an unrelated tag first, then width and height as SHORT or LONG.
Bytes tiff(bool little, uint32_t w, uint32_t h, int type) {
    Bytes b = little ? bytes({'I', 'I', 42, 0}) : bytes({'M', 'M', 0, 42});
    auto put = [&](uint32_t v, int width) {
        for (int i = 0; i < width; ++i) {
            // The value 300 is 0x012C: little-endian order writes 2C 01, big-endian 01 2C.
            int shift = little ? 8 * i : 8 * (width - 1 - i);
            b.push_back(static_cast<uint8_t>(v >> shift));
        }
    };
    put(8, 4);
    put(3, 2);
    auto entry = [&](uint32_t tag, uint32_t value) {
        put(tag, 2);
        put(static_cast<uint32_t>(type), 2);
        put(1, 4);
        // A SHORT sits in the first two bytes of the four-byte value field in either byte order,
        // so the padding comes after it.
        if (type == 3) {
            put(value, 2);
            put(0, 2);
        } else {
            put(value, 4);
        }
    };
    entry(254, 0);
    entry(256, w);
    entry(257, h);
    put(0, 4);
    return b;
}

TEST(ImageSize, ReadsHeadersOfEveryFormat) {
    struct Case {
        const char* what;
        Bytes data;
        std::optional<pk::Size> size;
    };
    Bytes jpegWithoutFrame = bytes({0xFF, 0xD8, 0xFF, 0xDA, 0, 2});
    const Case cases[] = {
        {"png", png(62, 56), pk::Size(62, 56)},
        {"jpeg", jpeg(640, 1136), pk::Size(640, 1136)},
        {"tiff little short", tiff(true, 64, 32, 3), pk::Size(64, 32)},
        {"tiff big short", tiff(false, 300, 2, 3), pk::Size(300, 2)},
        {"tiff big long", tiff(false, 70000 / 5, 9, 4), pk::Size(14000, 9)},
        {"png zero width", png(0, 5), std::nullopt},
        {"png huge", png(16385, 5), std::nullopt},
        {"jpeg huge", jpeg(20000, 20000), std::nullopt},
        {"tiff huge", tiff(true, 1u << 30, 1, 4), std::nullopt},
        {"truncated png", prefix(png(4, 4), 20), std::nullopt},
        {"truncated jpeg", prefix(jpeg(4, 4), 15), std::nullopt},
        {"truncated tiff", prefix(tiff(true, 5, 6, 3), 20), std::nullopt},
        {"jpeg without frame", jpegWithoutFrame, std::nullopt},
        {"text", bytes({'h', 'e', 'l', 'l', 'o'}), std::nullopt},
        {"empty", Bytes(), std::nullopt},
    };
    for (const Case& c : cases) {
        pk::Size size;
        bool ok = pk::readImageSize(c.data, size);
        EXPECT_EQ(ok, c.size.has_value()) << c.what;
        // A wrongly accepted case has no expected size, and reading the empty optional would be
        // undefined.
        if (ok && c.size) {
            EXPECT_EQ(size, *c.size) << c.what;
        }
    }
}

TEST(TextureCache, LoadsByNameOnceAndRefusesWhatIsNoImage) {
    auto* files = pk::FileUtils::getInstance();
    files->setResourceRoot(PK_FIXTURES_DIR "/engine");
    files->setSearchPaths({"sheets"});
    auto* cache = pk::TextureCache::getInstance();
    pk::Texture* texture = cache->addImage("fmt3_sheet.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getPixelSize(), pk::Size(64, 32));
    EXPECT_EQ(texture->getPath(), PK_FIXTURES_DIR "/engine/sheets/fmt3_sheet.png");
    // The search path and the plain relative path lead to the same file, which must be one texture
    // in the cache.
    EXPECT_EQ(cache->addImage("sheets/fmt3_sheet.png"), texture);
    EXPECT_EQ(cache->getTextureForKey(texture->getPath()), texture);

    for (const char* bad : {"fake_image.png", "missing.png"}) {
        pktest::LogCapture logs;
        EXPECT_EQ(cache->addImage(bad), nullptr);
        EXPECT_TRUE(logs.oneLineWith({bad})) << bad;
    }
    files->setSearchPaths({});
    files->setResourceRoot("");
}

TEST(TextureCache, EmbeddedImagesAreKeptUnderTheirKey) {
    auto* cache = pk::TextureCache::getInstance();
    pk::Texture* texture = cache->addEmbeddedImage("particle.plist#texture", tiff(true, 8, 4, 3));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getPixelSize(), pk::Size(8, 4));
    EXPECT_FALSE(texture->getEmbeddedData().empty());
    EXPECT_EQ(cache->getTextureForKey("particle.plist#texture"), texture);
    pktest::LogCapture logs;
    // The signature is right but the size is zero, so the bytes are refused as absurd and not as
    // an unknown format.
    EXPECT_EQ(cache->addEmbeddedImage("broken#texture", png(0, 0)), nullptr);
    EXPECT_TRUE(logs.oneLineWith({"broken#texture", "absurd"}));
}

} // namespace
