#include <pk/render/SpriteFrame.h>

#include <pk/base/Log.h>
#include <pk/render/Texture.h>

#include <unordered_map>

namespace pk {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rectInPixels, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    if (texture) texture->retain();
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

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

struct SpriteFrameCache::Impl {
    std::unordered_map<std::string, RefPtr<SpriteFrame>> byName;
};

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = [] {
        auto* cache = new SpriteFrameCache();
        cache->impl_ = new Impl();
        return cache;
    }();
    return instance;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) impl_->byName[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = impl_->byName.find(name);
    return found == impl_->byName.end() ? nullptr : found->second.get();
}

void SpriteFrameCache::removeAll() { impl_->byName.clear(); }

} // namespace pk
