#pragma once
// A picture known by its file (or by a key for embedded images). The engine core knows sizes
// only; a drawing backend decodes the pixels on first use, from the file at `getPath()` or from
// `getEmbeddedData()`.

#include <pk/base/Ref.h>
#include <pk/base/Types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pk {

class Texture : public Ref {
public:
    /// Full path of the image file, or the cache key of an embedded image.
    const std::string& getPath() const { return path_; }
    /// Pixels.
    Size getPixelSize() const { return pixelSize_; }
    /// The encoded image (PNG, JPEG, TIFF) for embedded textures; empty when the file is the source.
    const std::vector<uint8_t>& getEmbeddedData() const { return embedded_; }

    static Texture* createFromFile(const std::string& fullPath, Size pixelSize);
    static Texture* createEmbedded(const std::string& key, std::vector<uint8_t> encoded, Size pixelSize);

private:
    // Every texture is made by the create functions as the backend side's BackendTexture, which
    // adds the drawing backend's state (pk/backend/BackendTexture.h).
    friend class BackendTexture;
    Texture() = default;
    std::string path_;
    Size pixelSize_;
    std::vector<uint8_t> embedded_;
};

/// Reads the pixel size of a PNG, JPEG or TIFF image from its header; false if it is not one, or
/// when a side is 0 or larger than any texture can be (a broken or hostile header).
bool readImageSize(const std::vector<uint8_t>& bytes, Size& out);

/// Images by full path (embedded ones by key), retained until removeAll; the cache lives as long
/// as the program. Headless and desktop share it; the first use of a name reads its header.
class TextureCache {
public:
    static TextureCache* getInstance();
    /// Resolves the name through the search paths; null (and one log line) when missing or not an image.
    Texture* addImage(const std::string& name);
    /// The same without the log line: the reason goes to `problem`, for loaders that name
    /// themselves in their own line (a sheet and its texture).
    Texture* addImage(const std::string& name, std::string* problem);
    /// A sprite sheet's picture: as addImage, but decoded only once a sprite shows one of its
    /// frames, since a sheet loaded at launch may serve a screen that is never opened.
    Texture* addSheetImage(const std::string& name, std::string* problem);
    /// An image given as encoded bytes under a key (particle files embed theirs).
    Texture* addEmbeddedImage(const std::string& key, std::vector<uint8_t> encoded);
    /// Tells the drawing backend that the texture is about to be drawn, so that it decodes the
    /// pixels ahead; later calls do nothing. Every image but a sheet's is prefetched when added.
    void prefetch(const Texture& texture);
    Texture* getTextureForKey(const std::string& key) const;
    void removeAll();

private:
    TextureCache();
    Texture* addFileImage(const std::string& name, std::string* problem, bool prefetchNow);
    // The backend's decode-ahead listener lives with the cache (<pk/backend/DecodeAhead.h>).
    friend void setDecodeAhead(std::function<void(const Texture&)> listener);
    struct Impl;
    Impl* impl_;
};

} // namespace pk
