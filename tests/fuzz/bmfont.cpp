// AngelCode BMFont text files, then every query a label makes of a font.

#include "FuzzSupport.h"

#include <pk/render/BitmapFont.h>
#include <pk/render/Texture.h>

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto font = pk::BitmapFont::parse(text, fuzz::scratchDir() + "fuzz.fnt");
    if (!font) return 0;
    for (uint32_t code = 0; code < 256; ++code) {
        if (const pk::BitmapGlyph* glyph = font->getGlyph(code)) font->getPageTexture(glyph->page);
        font->getKerning(code, 'A');
    }
    return 0;
}
