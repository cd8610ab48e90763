/*
 * Turns the text form of a BMFont file into a BitmapFont and keeps loaded fonts by full path.
 * BitmapFontCache::getFont resolves and reads the file, BitmapFont::parse cuts the text into
 * lines, splitLine breaks each into a tag and its values, and BitmapFontParser writes them
 * straight into the font. Order matters: a visible glyph is checked against the page size and page
 * files read so far, so the common and page lines have to come before the char lines. Page
 * textures are loaded later, when getPageTexture first asks for them.
 */
#include <pk/render/BitmapFont.h>

#include "render/ImageHeader.h"

#include <pk/base/Log.h>
#include <pk/files/FileUtils.h>
#include <pk/render/Texture.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace pk {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Past anything a font holds; values are pinned to it, so no conversion to float or int overflows.
constexpr double LARGEST_VALUE = 1e9;

// One line: its tag and key=value pairs. Quoted values run to a quote followed by a blank or the
// end of the line, so letter=""" and letter="\" read as one character each.
struct TagLine {
    // Views into the text given to BitmapFont::parse, so a TagLine must not outlive that text.
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> values;

    std::optional<double> number(std::string_view key) const {
        for (const auto& [k, v] : values) {
            if (k != key) continue;
            // strtod needs a terminating zero, which a view into the middle of the file's text
            // does not have.
            std::string copy(v);
            char* end = nullptr;
            double value = std::strtod(copy.c_str(), &end);
            // Text without a leading number, infinity and NaN count as missing, so the caller's
            // default applies. Trailing characters are ignored: "12px" gives 12.
            if (end == copy.c_str() || !std::isfinite(value)) return std::nullopt;
            return std::clamp(value, -LARGEST_VALUE, LARGEST_VALUE);
        }
        return std::nullopt;
    }
    std::string_view text(std::string_view key) const {
        for (const auto& [k, v] : values) {
            if (k == key) return v;
        }
        return {};
    }
};

TagLine splitLine(std::string_view line) {
    TagLine out;
    size_t at = 0;
    auto skipBlanks = [&] {
        while (at < line.size() && isBlank(line[at])) ++at;
    };
    auto word = [&](auto stop) {
        size_t start = at;
        while (at < line.size() && !stop(line[at])) ++at;
        return line.substr(start, at - start);
    };
    skipBlanks();
    out.tag = word(isBlank);
    while (true) {
        skipBlanks();
        if (at >= line.size()) break;
        std::string_view key = word([](char c) { return c == '=' || isBlank(c); });
        // A bare word without "=" is passed over; word() has already moved past it, so the loop
        // still advances.
        if (at >= line.size() || line[at] != '=') continue;
        ++at;
        std::string_view value;
        if (at < line.size() && line[at] == '"') {
            size_t start = ++at;
            while (at < line.size() && !(line[at] == '"' && (at + 1 == line.size() || isBlank(line[at + 1])))) ++at;
            value = line.substr(start, at - start);
            // Steps over the closing quote. An unclosed value runs to the end of the line, where
            // there is nothing to skip.
            if (at < line.size()) ++at;
        } else {
            value = word(isBlank);
        }
        out.values.emplace_back(key, value);
    }
    return out;
}

} // namespace

// Reads the tags in file order; counts in the file are ignored, the lines are what counts.
class BitmapFontParser {
public:
    BitmapFontParser(BitmapFont& font, const std::string& path) : font_(font), path_(path) {}

    // False comes only from a refused common line and ends the parse. Bad page, char and kerning
    // lines are skipped, and other tags are ignored.
    bool readLine(const TagLine& line) {
        if (line.tag == "common") return readCommon(line);
        if (line.tag == "page") readPage(line);
        if (line.tag == "char") readChar(line);
        if (line.tag == "kerning") readKerning(line);
        return true;
    }

    bool finish() {
        if (!haveCommon_) return fail("no \"common\" line");
        if (font_.glyphs_.empty()) return fail("no glyphs");
        if (dropped_ > 0) {
            log("%s: %d glyphs dropped (outside their page or absurd)", path_.c_str(), dropped_);
        }
        // One slot per page file, so getPageTexture can index all three lists after checking
        // against pageFiles_ alone.
        font_.pageTextures_.resize(font_.pageFiles_.size());
        font_.pageTried_.assign(font_.pageFiles_.size(), false);
        return true;
    }

    bool fail(const std::string& problem) {
        log("%s: bad BMFont file: %s", path_.c_str(), problem.c_str());
        return false;
    }

private:
    bool readCommon(const TagLine& line) {
        // A missing lineHeight becomes 0 and is refused. A missing scaleW or scaleH is accepted as
        // 0, but then no visible glyph fits the page.
        double lineHeight = line.number("lineHeight").value_or(0);
        double width = line.number("scaleW").value_or(0), height = line.number("scaleH").value_or(0);
        if (lineHeight <= 0 || lineHeight > MAX_IMAGE_SIDE || width < 0 || height < 0 || width > MAX_IMAGE_SIDE ||
            height > MAX_IMAGE_SIDE) {
            return fail("absurd \"common\" values");
        }
        font_.lineHeight_ = static_cast<float>(lineHeight);
        font_.base_ = static_cast<float>(line.number("base").value_or(lineHeight));
        font_.pageSize_ = Size(static_cast<float>(width), static_cast<float>(height));
        haveCommon_ = true;
        return true;
    }

    void readPage(const TagLine& line) {
        double id = line.number("id").value_or(-1);
        std::string_view file = line.text("file");
        // The limit keeps a wild id from growing pageFiles_ without bound. Ids may come in any
        // order; gaps stay as empty names, which fitsItsPage treats as unknown pages.
        if (id < 0 || id >= 256 || file.empty()) return;
        size_t page = static_cast<size_t>(id);
        if (font_.pageFiles_.size() <= page) font_.pageFiles_.resize(page + 1);
        font_.pageFiles_[page] = FileUtils::getInstance()->fullPathFromRelativeFile(std::string(file), path_);
    }

    void readChar(const TagLine& line) {
        auto id = line.number("id");
        BitmapGlyph glyph;
        // A missing x or y becomes -1, which fitsItsPage refuses for a visible glyph but lets pass
        // for an empty one.
        glyph.rect =
            Rect(static_cast<float>(line.number("x").value_or(-1)), static_cast<float>(line.number("y").value_or(-1)),
                 static_cast<float>(line.number("width").value_or(0)),
                 static_cast<float>(line.number("height").value_or(0)));
        glyph.xOffset = static_cast<float>(line.number("xoffset").value_or(0));
        glyph.yOffset = static_cast<float>(line.number("yoffset").value_or(0));
        glyph.xAdvance = static_cast<float>(line.number("xadvance").value_or(0));
        glyph.page = static_cast<int>(line.number("page").value_or(0));
        if (!id || *id < 0 || *id > 0x10FFFF || !fitsItsPage(glyph)) {
            ++dropped_;
            return;
        }
        // A repeated id replaces the earlier glyph.
        font_.glyphs_[static_cast<uint32_t>(*id)] = glyph;
    }

    // Empty glyphs (the space) may sit anywhere; visible ones must lie inside a page that exists.
    bool fitsItsPage(const BitmapGlyph& g) const {
        const Rect& r = g.rect;
        // The page range is checked before the empty-glyph exit, so it holds for empty glyphs too.
        if (r.size.width < 0 || r.size.height < 0 || g.page < 0 || g.page >= 256) return false;
        if (r.size.width == 0 || r.size.height == 0) return true;
        bool pageKnown = static_cast<size_t>(g.page) < font_.pageFiles_.size() &&
                         !font_.pageFiles_[static_cast<size_t>(g.page)].empty();
        Size page = font_.pageSize_;
        // Touching the edge is allowed: on a page 256 wide, x 240 with width 16 ends at 256 and
        // fits, while width 17 is refused.
        return pageKnown && r.origin.x >= 0 && r.origin.y >= 0 && r.getMaxX() <= page.width &&
               r.getMaxY() <= page.height;
    }

    void readKerning(const TagLine& line) {
        auto first = line.number("first"), second = line.number("second"), amount = line.number("amount");
        if (!first || !second || !amount || *first < 0 || *second < 0 || *first > 0x10FFFF || *second > 0x10FFFF)
            return;
        // The first code point fills the high 32 bits and the second the low 32, so 65 and 86 give
        // 0x4100000056. getKerning builds its key the same way, and the two must change together.
        uint64_t key = (static_cast<uint64_t>(*first) << 32) | static_cast<uint32_t>(*second);
        font_.kernings_[key] = static_cast<float>(*amount);
    }

    BitmapFont& font_;
    // Refers to the caller's string, so the parser must not outlive it.
    const std::string& path_;
    bool haveCommon_ = false;
    int dropped_ = 0;
};

std::unique_ptr<BitmapFont> BitmapFont::parse(std::string_view text, const std::string& fullPath) {
    std::unique_ptr<BitmapFont> font(new BitmapFont());
    font->path_ = fullPath;
    BitmapFontParser parser(*font, fullPath);
    size_t start = 0;
    // With <= a text ending in a newline yields one last empty line, which readLine ignores; end +
    // 1 then passes the size and stops the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (!parser.readLine(splitLine(text.substr(start, end - start)))) return nullptr;
        start = end + 1;
    }
    if (!parser.finish()) return nullptr;
    return font;
}

// The pointer leads into the font's own table, so it is good only while the font lives. Null means
// the font has no such glyph.
const BitmapGlyph* BitmapFont::getGlyph(uint32_t codePoint) const {
    auto found = glyphs_.find(codePoint);
    return found == glyphs_.end() ? nullptr : &found->second;
}

float BitmapFont::getKerning(uint32_t first, uint32_t second) const {
    if (kernings_.empty()) return 0;
    auto found = kernings_.find((static_cast<uint64_t>(first) << 32) | second);
    return found == kernings_.end() ? 0 : found->second;
}

Texture* BitmapFont::getPageTexture(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= pageFiles_.size()) return nullptr;
    size_t index = static_cast<size_t>(page);
    if (!pageTried_[index]) {
        // Set before loading, so a page that fails is logged once and stays null instead of being
        // loaded again on each call.
        pageTried_[index] = true;
        std::string problem;
        pageTextures_[index] = TextureCache::getInstance()->addImage(pageFiles_[index], &problem);
        if (!pageTextures_[index])
            log("%s: page %d \"%s\": %s", path_.c_str(), page, pageFiles_[index].c_str(), problem.c_str());
    }
    return pageTextures_[index].get();
}

BitmapFontCache* BitmapFontCache::getInstance() {
    static BitmapFontCache* instance = new BitmapFontCache();
    return instance;
}

// Fonts are keyed by resolved path, so different names for one file share a font. The cache keeps
// ownership of what it returns.
const BitmapFont* BitmapFontCache::getFont(const std::string& fntFile) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(fntFile);
    if (auto found = fonts_.find(path); !path.empty() && found != fonts_.end()) return found->second.get();
    auto text = path.empty() ? std::nullopt : FileUtils::getInstance()->getStringFromFile(path);
    if (!text) {
        log("%s: font file not found", fntFile.c_str());
        return nullptr;
    }
    std::unique_ptr<BitmapFont> font = BitmapFont::parse(*text, path);
    // Failures are not remembered; the next call reads and parses the file again.
    if (!font) return nullptr;
    return (fonts_[path] = std::move(font)).get();
}

} // namespace pk
