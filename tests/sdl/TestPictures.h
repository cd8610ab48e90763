#pragma once
// Pictures the window and decoder tests draw: a solid PNG on disk, and a quad showing a whole texture.

#include "support/TempPath.h"
#include <pk/render/DrawList.h>
#include <pk/sdl/Surface.h>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

namespace pktest {

/// An 8 × 8 PNG of one colour in the test's temporary folder; its path.
inline std::string writeSolidPng(const std::string& name, SDL_Color color = {0, 255, 0, 255}) {
    pk::SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(picture.get(), nullptr, SDL_MapRGBA(picture->format, color.r, color.g, color.b, color.a));
    const std::string path = tempPath(name).string();
    EXPECT_EQ(IMG_SavePNG(picture.get(), path.c_str()), 0);
    return path;
}

/// `quad` showing the whole of `texture`, upright.
inline pk::DrawQuad showingWhole(pk::DrawQuad quad, const pk::Texture* texture) {
    quad.uv[0] = pk::Vec2(0, 1);
    quad.uv[1] = pk::Vec2(1, 1);
    quad.uv[2] = pk::Vec2(1, 0);
    quad.uv[3] = pk::Vec2(0, 0);
    quad.texture = texture;
    return quad;
}

} // namespace pktest
