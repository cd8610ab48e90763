#pragma once
// AngelCode BMFont fonts in the text format: glyph metrics, pages and kerning pairs, and the
// cache that loads each .fnt file once (by full path) for every label that uses it.

#include <pk/base/Ref.h>
#include <pk/base/Types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pk {

class Texture;

struct BitmapGlyph {
    /// The glyph's pixels in its page, top-left origin.
    Rect rect;
    /// From the pen to the quad's top-left; y counts down from the top of the line.
    float xOffset = 0, yOffset = 0;
    float xAdvance = 0;
    int page = 0;
};

class BitmapFont {
public:
    /// Parses .fnt text; page files resolve beside `fullPath`. Null and one log line naming the
    /// file when it is no usable font. Glyphs outside their page are dropped (one line for all).
    static std::unique_ptr<BitmapFont> parse(std::string_view text, const std::string& fullPath);

    /// Distance between the tops of two lines.
    float getLineHeight() const { return lineHeight_; }
    /// From the top of a line to its baseline.
    float getBase() const { return base_; }
    /// Null for a code point the font lacks.
    const BitmapGlyph* getGlyph(uint32_t codePoint) const;
    /// Added to the pen between the pair; 0 for pairs without kerning.
    float getKerning(uint32_t first, uint32_t second) const;
    size_t getGlyphCount() const { return glyphs_.size(); }
    size_t getKerningCount() const { return kernings_.size(); }
    /// Full paths of the page images, by page id.
    const std::vector<std::string>& getPageFiles() const { return pageFiles_; }
    /// The page's texture, loaded on first use; null when its image is missing.
    Texture* getPageTexture(int page) const;
    const std::string& getPath() const { return path_; }

private:
    BitmapFont() = default;
    friend class BitmapFontParser;
    std::string path_;
    float lineHeight_ = 0, base_ = 0;
    Size pageSize_;
    std::vector<std::string> pageFiles_;
    mutable std::vector<RefPtr<Texture>> pageTextures_;
    mutable std::vector<bool> pageTried_;
    std::unordered_map<uint32_t, BitmapGlyph> glyphs_;
    std::unordered_map<uint64_t, float> kernings_;
};

/// Fonts by full path; a font once loaded lives as long as the program.
class BitmapFontCache {
public:
    static BitmapFontCache* getInstance();
    /// Finds the file through the search paths; null (and one log line) when missing or broken.
    const BitmapFont* getFont(const std::string& fntFile);

private:
    BitmapFontCache() = default;
    std::unordered_map<std::string, std::unique_ptr<BitmapFont>> fonts_;
};

} // namespace pk
