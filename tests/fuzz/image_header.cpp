// The PNG, JPEG and TIFF headers every texture's size is read from.

#include "FuzzSupport.h"

#include <pk/render/Texture.h>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pk::Size pixels;
    if (pk::readImageSize(std::vector<uint8_t>(data, data + size), pixels)) {
        FUZZ_CHECK(pixels.width > 0 && pixels.height > 0, "an image read with a side of 0");
    }
    return 0;
}
