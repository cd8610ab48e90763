#pragma once
// Decodes a texture's picture (PNG or JPEG, from its file or its embedded bytes) into straight
// RGBA pixels with stb_image.

#include <pk/backend/OpaqueTexels.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pk {

class Texture;

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; ///< rows top first, four bytes a pixel
    OpaqueTexels opaque;
};

/// True while the page is still downloading the texture's file (its stand-in holds only the size).
bool isTextureArriving(const Texture& texture);
/// False (and `problem` set) when the bytes cannot be read or are no picture stb_image knows.
bool decodeTexture(const Texture& texture, DecodedImage& out, std::string& problem);

} // namespace pk
