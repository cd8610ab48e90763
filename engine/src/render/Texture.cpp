/*
 * Creates textures from files or from encoded bytes in memory and caches them by full path or key.
 * Only the image header is read here, to learn the pixel size; decoding is left to the backend. A
 * listener can be told early which textures to decode: prefetch marks a texture and calls the
 * listener if there is one, and setDecodeAhead replays the marked textures to a listener that
 * arrives later.
 */
#include <pk/render/Texture.h>

#include "base/RefsByName.h"
#include "render/ImageHeader.h"

#include <pk/backend/BackendTexture.h>
#include <pk/backend/DecodeAhead.h>
#include <pk/base/Log.h>
#include <pk/files/FileUtils.h>

namespace pk {

// The object made is a BackendTexture, which is what lets BackendTexture::of find the backend's
// state from a plain Texture. It is autoreleased, so whoever wants to keep it must hold a
// reference.
Texture* Texture::createFromFile(const std::string& fullPath, Size pixelSize) {
    Texture* texture = new BackendTexture();
    texture->path_ = fullPath;
    texture->pixelSize_ = pixelSize;
    texture->autorelease();
    return texture;
}

// The key takes the place of the path, so getPath() gives the cache key for both kinds of texture.
Texture* Texture::createEmbedded(const std::string& key, std::vector<uint8_t> encoded, Size pixelSize) {
    Texture* texture = createFromFile(key, pixelSize);
    texture->embedded_ = std::move(encoded);
    return texture;
}

struct TextureCache::Impl : RefsByName<Texture> {
    // May be empty; textures are then only marked as prefetched.
    std::function<void(const Texture&)> decodeAhead;
};

TextureCache::TextureCache() : impl_(new Impl) {}

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();
    return instance;
}

namespace {

constexpr size_t HEADER_BYTES = 4096;

std::string describe(ImageHeader header) {
    if (header.status == ImageHeader::NOT_AN_IMAGE) return "not a PNG, JPEG or TIFF image";
    return "absurd image size " + std::to_string(static_cast<long long>(header.size.width)) + "x" +
           std::to_string(static_cast<long long>(header.size.height));
}

} // namespace

Texture* TextureCache::addImage(const std::string& name) {
    std::string problem;
    Texture* texture = addImage(name, &problem);
    if (!texture) log("%s: %s", name.c_str(), problem.c_str());
    return texture;
}

// Leaves the logging to the caller, who may know more about where the name came from.
Texture* TextureCache::addImage(const std::string& name, std::string* problem) {
    return addFileImage(name, problem, true);
}

Texture* TextureCache::addSheetImage(const std::string& name, std::string* problem) {
    return addFileImage(name, problem, false);
}

// The cache key is the resolved path, so different names that resolve to one file share a texture.
// `problem` may be null.
Texture* TextureCache::addFileImage(const std::string& name, std::string* problem, bool prefetchNow) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (Texture* cached = path.empty() ? nullptr : getTextureForKey(path)) {
        // A texture first loaded by a sheet has not been prefetched yet; asking for it directly
        // does so now.
        if (prefetchNow) prefetch(*cached);
        return cached;
    }
    // The size is all the engine needs; the pictures are for the backend to decode.
    auto bytes = path.empty() ? std::nullopt : FileUtils::getInstance()->getDataFromFile(path, HEADER_BYTES);
    if (!bytes) {
        if (problem) *problem = "image not found";
        return nullptr;
    }
    ImageHeader header = readImageHeader(*bytes);
    // A JPEG's metadata (a thumbnail) may push its frame header further in.
    if (header.status == ImageHeader::NOT_AN_IMAGE && bytes->size() == HEADER_BYTES) {
        bytes = FileUtils::getInstance()->getDataFromFile(path);
        if (bytes) header = readImageHeader(*bytes);
    }
    if (header.status != ImageHeader::OK) {
        if (problem) *problem = describe(header);
        return nullptr;
    }
    Texture* texture = Texture::createFromFile(path, header.size);
    impl_->put(path, texture);
    if (prefetchNow) prefetch(*texture);
    return texture;
}

Texture* TextureCache::addEmbeddedImage(const std::string& key, std::vector<uint8_t> encoded) {
    // A key already in the cache wins, and the new bytes are dropped unread.
    if (Texture* cached = getTextureForKey(key)) return cached;
    ImageHeader header = readImageHeader(encoded);
    if (header.status != ImageHeader::OK) {
        log("%s: embedded image: %s", key.c_str(), describe(header).c_str());
        return nullptr;
    }
    Texture* texture = Texture::createEmbedded(key, std::move(encoded), header.size);
    impl_->put(key, texture);
    prefetch(*texture);
    return texture;
}

void TextureCache::prefetch(const Texture& texture) {
    const BackendTexture& state = BackendTexture::of(texture);
    if (state.prefetched) return;
    // Marked even without a listener, since setDecodeAhead goes by this mark to catch up. The mark
    // also keeps a texture from being announced twice to the same listener.
    state.prefetched = true;
    if (impl_->decodeAhead) impl_->decodeAhead(texture);
}

Texture* TextureCache::getTextureForKey(const std::string& key) const { return impl_->find(key); }

void TextureCache::removeAll() { impl_->clear(); }

void setDecodeAhead(std::function<void(const Texture&)> listener) {
    TextureCache::Impl& cache = *TextureCache::getInstance()->impl_;
    cache.decodeAhead = std::move(listener);
    // An empty listener switches the announcements off; the marks stay for the next one.
    if (!cache.decodeAhead) return;
    cache.forEach([&cache](const Texture& texture) {
        if (BackendTexture::of(texture).prefetched) cache.decodeAhead(texture);
    });
}

} // namespace pk
