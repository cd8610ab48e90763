// Pictures decoded on worker threads before their first draw: a good one is ready for upload
// without waiting, a broken one gives one line naming its file and the rest of the frame draws.

#include <pk/sdl/DrawListRenderer.h>
#include <pk/sdl/ImageDecoder.h>
#include <pk/sdl/Screenshot.h>

#include "support/LogCapture.h"
#include "support/TempPath.h"

#include <pk/backend/DecodeAhead.h>
#include <pk/backend/TextureHandle.h>
#include <pk/render/Texture.h>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using namespace pk;

constexpr int FRAME = 16;

std::string writeSolidPng(const std::string& name) {
    SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(picture.get(), nullptr, SDL_MapRGBA(picture->format, 0, 255, 0, 255));
    const std::string path = pktest::tempPath(name).string();
    EXPECT_EQ(IMG_SavePNG(picture.get(), path.c_str()), 0);
    return path;
}

DrawQuad covering(const Texture* texture) {
    DrawQuad quad;
    quad.corners[0] = Vec2(0, 0);
    quad.corners[1] = Vec2(FRAME, 0);
    quad.corners[2] = Vec2(FRAME, FRAME);
    quad.corners[3] = Vec2(0, FRAME);
    quad.uv[0] = Vec2(0, 1);
    quad.uv[1] = Vec2(1, 1);
    quad.uv[2] = Vec2(1, 0);
    quad.uv[3] = Vec2(0, 0);
    quad.texture = texture;
    return quad;
}

void waitUntilDecoded(const ImageDecoder& decoder, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (decoder.finished().size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(ImageDecoder, ABrokenPictureOnAWorkerIsOneLineAndTheFrameGoesOn) {
    const std::string brokenPath = pktest::tempPath("pk_worker_broken.png").string();
    std::ofstream(brokenPath, std::ios::binary) << "\x89PNG\r\n\x1a\n but nothing after the signature";
    RefPtr<Texture> broken = Texture::createFromFile(brokenPath, Size(8, 8));
    RefPtr<Texture> good = Texture::createFromFile(writeSolidPng("pk_worker_good.png"), Size(8, 8));

    SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, FRAME, FRAME, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame.get());
    pktest::LogCapture log;
    {
        ImageDecoder decoder(2);
        decoder.decodeAhead(*broken);
        decoder.decodeAhead(*good);
        decoder.decodeAhead(*good);
        waitUntilDecoded(decoder, 2);
        ASSERT_EQ(decoder.finished().size(), 2u) << "each texture is decoded once";
        EXPECT_TRUE(log.lines.empty()) << "workers never log: the main thread does";

        DrawListRenderer drawer(renderer, &decoder);
        drawer.uploadAhead(1.0);
        EXPECT_TRUE(decoder.finished().empty()) << "everything decoded was uploaded ahead";
        EXPECT_NE(TextureHandle::get(*good), nullptr);
        DrawList list;
        list.add(covering(good));
        list.add(covering(broken));
        drawer.draw(list, FrameMapping{1, FRAME});
        drawer.draw(list, FrameMapping{1, FRAME});
    }
    SDL_DestroyRenderer(renderer);
    EXPECT_TRUE(log.oneLineWith({brokenPath, "cannot decode"})) << (log.lines.empty() ? "" : log.lines[0]);
    const auto* pixel = static_cast<const uint8_t*>(frame->pixels) + 8 * frame->pitch + 8 * 4;
    EXPECT_EQ(pixel[1], 255) << "the good picture is drawn";
}

TEST(ImageDecoder, HearsOfTexturesCachedBeforeAndAfterItWasSet) {
    TextureCache::getInstance()->removeAll();
    const std::string first = writeSolidPng("pk_ahead_first.png");
    const std::string second = writeSolidPng("pk_ahead_second.png");
    ASSERT_TRUE(TextureCache::getInstance()->addImage(first));
    ImageDecoder decoder(1);
    setDecodeAhead([&decoder](const Texture& texture) { decoder.decodeAhead(texture); });
    ASSERT_TRUE(TextureCache::getInstance()->addImage(second));
    setDecodeAhead({});
    waitUntilDecoded(decoder, 2);
    EXPECT_EQ(decoder.finished().size(), 2u);
    TextureCache::getInstance()->removeAll();
}

} // namespace
