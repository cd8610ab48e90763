/*
 * Builds sprite frames, each a texture with a pixel rectangle, rotation flag, offset and original
 * size, and keeps them by name in one shared cache. Beside the names, the cache holds a record per
 * sheet path with references to that sheet's texture and frames. The sheet loader asks
 * stillHoldsSheet before it parses, and calls rememberSheet only after the sheet's names are put,
 * because the record is filled from the cache itself.
 */
#include <pk/render/SpriteFrame.h>

#include "base/RefsByName.h"

#include <pk/render/Texture.h>

#include <unordered_map>
#include <utility>
#include <vector>

namespace pk {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rectInPixels, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rectInPixels;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(Texture* texture) {
    Size size = texture ? texture->getPixelSize() : Size();
    return create(texture, Rect(0, 0, size.width, size.height), false, Vec2(), size);
}

// Out of line, where Texture is complete for the reference to let go of.
SpriteFrame::~SpriteFrame() = default;

// What each loaded sheet put, so that a sheet loaded again while resources are fixed can be
// recognised as already there without parsing it.
struct LoadedSheet {
    // Counts frames without their aliases, so it can be smaller than the size of `frames`.
    int added = 0;
    RefPtr<Texture> texture;
    std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> frames;
};

struct SpriteFrameCache::Impl : RefsByName<SpriteFrame> {
    std::unordered_map<std::string, LoadedSheet> sheets;
};

SpriteFrameCache::SpriteFrameCache() : impl_(new Impl) {}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) impl_->put(name, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const { return impl_->find(name); }

std::string SpriteFrameCache::getNameOf(const SpriteFrame* frame) const {
    return frame ? impl_->nameOf(frame) : std::string();
}

// True only if the cache still leads to the very same texture and frames as when the sheet was
// recorded. Comparing pointers is enough: the record owns references, so none of those addresses
// can have been reused. `added` is written only on success.
bool SpriteFrameCache::stillHoldsSheet(const std::string& path, int& added) const {
    auto found = impl_->sheets.find(path);
    if (found == impl_->sheets.end()) return false;
    const LoadedSheet& sheet = found->second;
    if (sheet.texture && TextureCache::getInstance()->getTextureForKey(sheet.texture->getPath()) != sheet.texture.get())
        return false;
    for (const auto& [name, frame] : sheet.frames)
        if (impl_->find(name) != frame.get()) return false;
    added = sheet.added;
    return true;
}

// Records what each name leads to now, so a name put twice is stored with whichever frame the
// cache ended up with.
void SpriteFrameCache::rememberSheet(const std::string& path, int added, const std::vector<std::string>& names) {
    LoadedSheet sheet;
    sheet.added = added;
    for (const std::string& name : names) {
        SpriteFrame* frame = impl_->find(name);
        if (!sheet.texture && frame) sheet.texture = frame->getTexture();
        sheet.frames.emplace_back(name, frame);
    }
    impl_->sheets[path] = std::move(sheet);
}

void SpriteFrameCache::removeAll() {
    impl_->clear();
    // The records own references too and would keep the frames and textures alive.
    impl_->sheets.clear();
}

} // namespace pk
