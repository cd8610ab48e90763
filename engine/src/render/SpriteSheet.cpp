// Texture-packer sheets: the "frames" / "metadata" property-list layout, formats 1–3.

#include <pk/render/SpriteFrame.h>

#include "render/ImageHeader.h"

#include <pk/base/Log.h>
#include <pk/files/FileUtils.h>
#include <pk/files/Plist.h>
#include <pk/render/Texture.h>

namespace pk {
namespace {

// One frame as read from the list, before it is checked against the texture. `rect` has its origin
// on the sheet but the size of the upright picture, even when the frame is stored rotated.
struct FrameEntry {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// The keys each format stores the same facts under.
struct FormatKeys {
    const char* rect;
    const char* rotated;
    const char* offset;
    const char* sourceSize;
};
constexpr FormatKeys FORMAT2_KEYS{"frame", "rotated", "offset", "sourceSize"};
constexpr FormatKeys FORMAT3_KEYS{"textureRect", "textureRotated", "spriteOffset", "spriteSourceSize"};

// Only the rectangle is required. A missing or unreadable offset becomes zero, and a missing
// original size becomes the rectangle's own size, as for a picture that was not trimmed. `problem`
// is written only when nothing is returned.
std::optional<FrameEntry> readFrame(const PlistValue& dict, const FormatKeys& keys, std::string& problem) {
    if (!dict.isDict()) {
        problem = "not a dictionary";
        return std::nullopt;
    }
    const PlistValue* rectValue = dict.get(keys.rect);
    auto rect = rectValue && rectValue->asString() ? parsePlistRect(*rectValue->asString()) : std::nullopt;
    if (!rect) {
        problem = std::string("no readable \"") + keys.rect + "\"";
        return std::nullopt;
    }
    FrameEntry entry;
    entry.rect = *rect;
    entry.rotated = dict.boolOr(keys.rotated, false);
    entry.offset = parsePlistPoint(dict.stringOr(keys.offset, "")).value_or(Vec2());
    entry.originalSize = parsePlistSize(dict.stringOr(keys.sourceSize, "")).value_or(rect->size);
    if (const PlistValue* aliases = dict.get("aliases"); aliases && aliases->isArray()) {
        for (const PlistValue& alias : aliases->items()) {
            // Entries that are not strings, or are empty, are dropped without rejecting the frame.
            if (alias.asString() && !alias.asString()->empty()) entry.aliases.push_back(*alias.asString());
        }
    }
    return entry;
}

// A rotated frame occupies h × w pixels of the sheet.
bool insideTexture(const FrameEntry& entry, Size texture, std::string& problem) {
    const Rect& r = entry.rect;
    // The rectangle keeps upright sizes, so a rotated frame swaps them for the bounds test. A
    // rotated 30 x 50 frame at (0, 0) needs 50 x 30 pixels and fits a 60 x 40 texture; upright it
    // would need 50 rows and be refused.
    float w = entry.rotated ? r.size.height : r.size.width;
    float h = entry.rotated ? r.size.width : r.size.height;
    Size original = entry.originalSize;
    if (r.size.width < 0 || r.size.height < 0 || original.width < 0 || original.height < 0 ||
        original.width > MAX_IMAGE_SIDE || original.height > MAX_IMAGE_SIDE) {
        problem = "absurd size";
        return false;
    }
    if (r.origin.x < 0 || r.origin.y < 0 || r.origin.x + w > texture.width || r.origin.y + h > texture.height) {
        problem = "outside its texture";
        return false;
    }
    return true;
}

// The names in the metadata win, in the order listed. Without one, the sheet's own file name is
// used with its extension changed: "ui/menu.plist" gives "menu.png".
std::string textureNameFor(const PlistValue* metadata, const std::string& plistPath) {
    if (metadata) {
        for (const char* key : {"realTextureFileName", "textureFileName"}) {
            std::string name = metadata->stringOr(key, "");
            if (!name.empty()) return name;
        }
    }
    // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is taken as the
    // name.
    std::string name = plistPath.substr(plistPath.rfind('/') + 1);
    size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ".png";
}

} // namespace

// Returns how many frames the sheet holds, or 0 after a failure. The texture is loaded before the
// frames are read, because each rectangle is checked against its size. A bad frame is logged and
// skipped while the others still load.
int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    if (path.empty()) {
        log("%s: sprite sheet not found", plist.c_str());
        return 0;
    }
    // Only a run whose resources are fixed loads a sheet twice knowing it is the same file.
    const bool fixed = FileUtils::getInstance()->areResourcesFixed();
    // Checked before loadPlist, as the point is to save the parse. Sheets that fail below are not
    // recorded, so they are tried afresh on each call.
    if (int added = 0; fixed && stillHoldsSheet(path, added)) return added;
    auto root = loadPlist(path);
    if (!root) return 0;
    const PlistValue* frames = root->get("frames");
    const PlistValue* metadata = root->get("metadata");
    if (!frames || !frames->isDict()) {
        log("%s: sprite sheet has no \"frames\" dictionary", path.c_str());
        return 0;
    }
    const double format = metadata ? metadata->numberOr("format", 2) : 2;
    // Written as a negated range so that NaN is refused as well.
    if (!(format >= 1 && format < 4)) {
        log("%s: unsupported sprite sheet format %g", path.c_str(), format);
        return 0;
    }
    std::string textureName = textureNameFor(metadata, path);
    std::string problem;
    // The image is looked up relative to the sheet, not to the working directory. addSheetImage
    // registers the texture without asking for an early decode.
    Texture* texture = TextureCache::getInstance()->addSheetImage(
        FileUtils::getInstance()->fullPathFromRelativeFile(textureName, path), &problem);
    if (!texture) {
        log("%s: texture \"%s\": %s", path.c_str(), textureName.c_str(), problem.c_str());
        return 0;
    }
    // The fraction is cut off, so 3.5 reads as format 3. Formats 1 and 2 share the other set of
    // keys.
    const FormatKeys& keys = static_cast<int>(format) == 3 ? FORMAT3_KEYS : FORMAT2_KEYS;
    int added = 0;
    std::vector<std::string> names;
    // keys() and items() run in parallel: the same index gives a frame's name and its dictionary.
    for (size_t i = 0; i < frames->keys().size(); ++i) {
        const std::string& name = frames->keys()[i];
        const PlistValue& dict = frames->items()[i];
        auto entry = readFrame(dict, keys, problem);
        if (!entry || !insideTexture(*entry, texture->getPixelSize(), problem)) {
            log("%s: frame \"%s\" skipped: %s", path.c_str(), name.c_str(), problem.c_str());
            continue;
        }
        SpriteFrame* frame =
            SpriteFrame::create(texture, entry->rect, entry->rotated, entry->offset, entry->originalSize);
        addSpriteFrame(frame, name);
        names.push_back(name);
        // An alias is a further name for the same SpriteFrame object, not a copy, which is why
        // `added` goes up once per frame however many aliases it has.
        for (const std::string& alias : entry->aliases) {
            addSpriteFrame(frame, alias);
            names.push_back(alias);
        }
        ++added;
    }
    // Has to follow the loop, since rememberSheet looks the names up in the cache.
    if (fixed) rememberSheet(path, added, names);
    return added;
}

} // namespace pk
