#pragma once
// Where a drawing backend keeps its decoded, uploaded copy of a texture. The engine core knows a
// texture's file (or embedded bytes) and pixel size only; the backend decodes the image on first
// use and parks its own handle on the texture, so later frames find it without a lookup. One
// drawing backend at a time owns the handles; it frees them and sets them back to null when it goes.

#include <pk/backend/BackendTexture.h>

namespace pk {

class TextureHandle {
public:
    /// Null until the backend set one.
    static void* get(const Texture& texture) { return BackendTexture::of(texture).handle; }
    /// The slot is the backend's cache on an otherwise immutable texture, hence the const.
    static void set(const Texture& texture, void* handle) { BackendTexture::of(texture).handle = handle; }
};

} // namespace pk
