// Pictures decoded on worker threads before their first draw: a good one is ready for upload
// without waiting, a broken one gives one line naming its file and the rest of the frame draws.

#include <pk/sdl/DrawListRenderer.h>
#include <pk/sdl/ImageDecoder.h>
#include <pk/sdl/Screenshot.h>

#include "TestPictures.h"
#include "support/LogCapture.h"
#include "support/TempPath.h"

#include <pk/backend/DecodeAhead.h>
#include <pk/backend/TextureHandle.h>
#include <pk/render/Texture.h>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

using namespace pk;

constexpr int FRAME = 16;

// The corners span the whole frame, in the same order as the other draw tests use: from the bottom
// left, with y up. The helper is given the bare quad and the texture it is to show.
DrawQuad covering(const Texture* texture) {
    DrawQuad quad;
    quad.corners[0] = Vec2(0, 0);
    quad.corners[1] = Vec2(FRAME, 0);
    quad.corners[2] = Vec2(FRAME, FRAME);
    quad.corners[3] = Vec2(0, FRAME);
    return pktest::showingWhole(quad, texture);
}

// Polls until at least count pictures are finished, or for 10 seconds at most. It reports nothing
// when time runs out, so callers check the result themselves, and a stuck worker fails the test
// instead of hanging it.
void waitUntilDecoded(const ImageDecoder& decoder, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (decoder.finished().size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(ImageDecoder, ABrokenPictureOnAWorkerIsOneLineAndTheFrameGoesOn) {
    const std::string brokenPath = pktest::tempPath("pk_worker_broken.png").string();
    // The signature is a proper one, so the file is recognised as a PNG and fails only when its
    // contents are read.
    std::ofstream(brokenPath, std::ios::binary) << "\x89PNG\r\n\x1a\n but nothing after the signature";
    RefPtr<Texture> broken = Texture::createFromFile(brokenPath, Size(8, 8));
    RefPtr<Texture> good = Texture::createFromFile(pktest::writeSolidPng("pk_worker_good.png"), Size(8, 8));

    SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, FRAME, FRAME, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame.get());
    pktest::LogCapture log;
    {
        // The decoder is declared before the drawer, which holds a pointer to it, so it is
        // destroyed after the drawer. The block ends both before the SDL renderer goes.
        ImageDecoder decoder(2);
        decoder.decodeAhead(*broken);
        decoder.decodeAhead(*good);
        // The second request for the same texture must not add a second result: three requests
        // give two finished pictures.
        decoder.decodeAhead(*good);
        waitUntilDecoded(decoder, 2);
        ASSERT_EQ(decoder.finished().size(), 2u) << "each texture is decoded once";
        EXPECT_TRUE(log.lines().empty()) << "workers never log: the main thread does";

        DrawListRenderer drawer(renderer, &decoder);
        // Turns finished pictures into textures of the renderer before anything is drawn, which
        // empties the decoder's list. The good texture has its handle before the first draw.
        drawer.uploadAhead(1.0);
        EXPECT_TRUE(decoder.finished().empty()) << "everything decoded was uploaded ahead";
        EXPECT_NE(TextureHandle::get(*good), nullptr);
        DrawList list;
        list.add(covering(good));
        // The broken picture lies over the good one and covers the same area. The pixel read at
        // the end shows the good one only if the broken one was skipped.
        list.add(covering(broken));
        drawer.draw(list, FrameMapping{1, FRAME});
        // A second frame with the same list must not repeat the complaint; exactly one line is
        // expected in all.
        drawer.draw(list, FrameMapping{1, FRAME});
    }
    SDL_DestroyRenderer(renderer);
    EXPECT_TRUE(log.oneLineWith({brokenPath, "cannot decode"})) << (log.lines().empty() ? "" : log.lines()[0]);
    // The middle of the frame, at four bytes per pixel; byte 1 is green.
    const auto* pixel = static_cast<const uint8_t*>(frame->pixels) + 8 * frame->pitch + 8 * 4;
    EXPECT_EQ(pixel[1], 255) << "the good picture is drawn";
}

// Pictures come off the workers in the one layout the renderer takes as it is, whatever the file
// held; a palette's transparent colour stays transparent.
TEST(ImageDecoder, EveryPictureComesInTheUploadLayout) {
    // A 4 x 4 one-bit palette PNG (as Pillow writes it) whose top-left pixel is the transparent index.
    const std::vector<uint8_t> keyed = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x01, 0x03, 0x00, 0x00, 0x00, 0x93, 0x3f, 0x0c, 0x3d, 0x00,
        0x00, 0x00, 0x06, 0x50, 0x4c, 0x54, 0x45, 0x00, 0x00, 0x00, 0xc8, 0x28, 0x0a, 0x87, 0x53, 0x39, 0x83,
        0x00, 0x00, 0x00, 0x01, 0x74, 0x52, 0x4e, 0x53, 0x00, 0x40, 0xe6, 0xd8, 0x66, 0x00, 0x00, 0x00, 0x0d,
        0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x28, 0x60, 0xf8, 0x00, 0x82, 0x00, 0x0b, 0x88, 0x03, 0x41,
        0x6f, 0x2d, 0x49, 0xe7, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // A surface without alpha, saved as JPEG, which cannot hold any. Its decoded pixels must still
    // come with an alpha of 255.
    SurfacePtr opaque(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24));
    SDL_FillRect(opaque.get(), nullptr, SDL_MapRGB(opaque->format, 200, 40, 10));
    const std::string photo = pktest::tempPath("pk_layout_photo.jpg").string();
    ASSERT_EQ(IMG_SaveJPG(opaque.get(), photo.c_str(), 95), 0) << SDL_GetError();
    struct Case {
        RefPtr<Texture> texture;
        uint8_t cornerAlpha;
    };
    const Case cases[] = {{Texture::createEmbedded("keyed palette", keyed, Size(4, 4)), 0},
                          {Texture::createFromFile(photo, Size(4, 4)), 255},
                          {Texture::createFromFile(pktest::writeSolidPng("pk_layout_rgba.png"), Size(8, 8)), 255}};
    for (const Case& c : cases) {
        const std::string& name = c.texture->getPath();
        // Decodes directly on this thread, so the layout is checked without waiting for workers. A
        // failure comes back as text in problem, not as a log line.
        const DecodedImage decoded = decodeImage(*c.texture);
        ASSERT_TRUE(decoded.pixels) << name << ": " << decoded.problem;
        EXPECT_EQ(decoded.pixels->format->format, UPLOAD_FORMAT) << name;
        const auto* pixels = static_cast<const uint8_t*>(decoded.pixels->pixels);
        // Byte 3 is the alpha of the top-left pixel: 0 for the palette picture and 255 for the two
        // opaque ones.
        EXPECT_EQ(pixels[3], c.cornerAlpha) << name << ": the corner pixel's alpha";
        // One row down and one pixel to the right, then the alpha byte. It is opaque in all three,
        // so the palette picture loses only its transparent index.
        EXPECT_EQ(pixels[decoded.pixels->pitch + 4 + 3], 255) << name << ": an inner pixel's alpha";
    }
}

// Until the first frame is shown only its own pictures decode; a held one is still there when a
// frame needs it, and none is lost when the hold ends.
TEST(ImageDecoder, WhileHoldingOnlyTheFirstPicturesTexturesDecode) {
    RefPtr<Texture> first = Texture::createFromFile(pktest::writeSolidPng("pk_hold_first.png"), Size(8, 8));
    RefPtr<Texture> later = Texture::createFromFile(pktest::writeSolidPng("pk_hold_later.png"), Size(8, 8));
    RefPtr<Texture> needed = Texture::createFromFile(pktest::writeSolidPng("pk_hold_needed.png"), Size(8, 8));
    ImageDecoder decoder(2);
    // The hold must come before the requests, or an idle worker could start on one at once.
    decoder.hold();
    decoder.decodeAhead(*first);
    decoder.decodeAhead(*later);
    decoder.decodeAhead(*needed);
    DrawList picture;
    picture.add(covering(first));
    decoder.decodeFirst(picture);
    // Asking again with the same list must change nothing; the texture may finish only once.
    decoder.decodeFirst(picture);
    waitUntilDecoded(decoder, 1);
    // Gives the workers time to finish a picture they should have left alone. Without it the check
    // could pass just because they had not got that far.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(decoder.finished(), std::vector<const Texture*>{first.get()}) << "the others wait";

    // Taking a picture hands it to the caller and does not wait for the hold to end. It is then no
    // longer among the finished ones, so it can be asked for again below.
    const DecodedImage now = decoder.take(*needed);
    EXPECT_TRUE(now.pixels) << "a held picture a frame needs is decoded there";
    decoder.release();
    decoder.decodeAhead(*needed);
    // The three are the first picture, still not taken, the held one that starts after the
    // release, and the one taken and asked for again.
    waitUntilDecoded(decoder, 3);
    const std::vector<const Texture*> ready = decoder.finished();
    EXPECT_EQ(ready.size(), 3u) << "the held one starts, and one taken may be asked for again";
    EXPECT_NE(std::find(ready.begin(), ready.end(), later.get()), ready.end());
}

TEST(ImageDecoder, HearsOfTexturesCachedBeforeAndAfterItWasSet) {
    // The cache is shared by the whole process. It is emptied first so that textures left by other
    // tests are not reported to this decoder and counted.
    TextureCache::getInstance()->removeAll();
    const std::string first = pktest::writeSolidPng("pk_ahead_first.png");
    const std::string second = pktest::writeSolidPng("pk_ahead_second.png");
    ASSERT_TRUE(TextureCache::getInstance()->addImage(first));
    ImageDecoder decoder(1);
    // Setting the listener must also report the texture cached before it, as the decoder did not
    // exist when that one was added. The second texture is reported when it is cached.
    setDecodeAhead([&decoder](const Texture& texture) { decoder.decodeAhead(texture); });
    ASSERT_TRUE(TextureCache::getInstance()->addImage(second));
    // The listener refers to the local decoder, so it is removed before the decoder goes. Requests
    // already made still finish.
    setDecodeAhead({});
    waitUntilDecoded(decoder, 2);
    EXPECT_EQ(decoder.finished().size(), 2u);
    TextureCache::getInstance()->removeAll();
}

} // namespace
