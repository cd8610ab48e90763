// Backend contract (engine/backend/README.md) kept here, and the test that shows each item
// (the page's tests are in tests/web/):
//  5 pictures decoded from their file or embedded bytes PhonePage.test_08_same_seed_and_script_give_the_desktop_dump_and_picture
//  5 a picture still downloading waits, then shows      LateFiles.test_a_game_started_at_once_shows_its_pictures_once_they_arrive

#include <pk/web/WebImages.h>

#include <pk/files/FileUtils.h>
#include <pk/render/Texture.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>

#include <emscripten/emscripten.h>

#include <limits>
#include <optional>

// JavaScript inside: clang-format would break its operators.
// clang-format off
EM_JS(int, pkWebFileArriving, (const char* pathText), {
    return Module.pkLate && Module.pkLate.arriving(UTF8ToString(pathText)) ? 1 : 0;
});
// clang-format on

namespace pk {

bool isTextureArriving(const Texture& texture) {
    return texture.getEmbeddedData().empty() && pkWebFileArriving(texture.getPath().c_str()) != 0;
}

bool decodeTexture(const Texture& texture, DecodedImage& out, std::string& problem) {
    std::optional<std::vector<uint8_t>> fromFile;
    const std::vector<uint8_t>* bytes = &texture.getEmbeddedData();
    if (bytes->empty()) {
        fromFile = FileUtils::getInstance()->getDataFromFile(texture.getPath());
        if (!fromFile) {
            problem = "cannot read the file";
            return false;
        }
        bytes = &*fromFile;
    }
    if (bytes->size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        problem = "the file is too large";
        return false;
    }
    int channels = 0;
    constexpr int RGBA = 4;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &out.width, &out.height, &channels, RGBA);
    if (!pixels) {
        problem = stbi_failure_reason();
        return false;
    }
    out.rgba.assign(pixels, pixels + static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * RGBA);
    stbi_image_free(pixels);
    // A JPEG has no alpha: opaque throughout, with no need to read its texels for it. (A PNG
    // without an alpha channel may still have a transparent colour.)
    const bool jpeg = bytes->size() >= 2 && (*bytes)[0] == 0xFF && (*bytes)[1] == 0xD8;
    out.opaque = jpeg ? OpaqueTexels::whole(out.width, out.height)
                      : OpaqueTexels::of(out.rgba.data(), out.width, out.height, out.width * RGBA);
    return true;
}

} // namespace pk
