#pragma once
// What each texture carries for the drawing backend, out of the game's sight. Texture's create
// functions make every texture as one of these, so any Texture may be viewed as one.

#include <pk/backend/OpaqueTexels.h>
#include <pk/render/Texture.h>

namespace pk {

class BackendTexture final : public Texture {
public:
    static const BackendTexture& of(const Texture& texture) { return static_cast<const BackendTexture&>(texture); }

    // The state is the backend's cache on an otherwise immutable texture, hence mutable.
    /// The drawing backend's decoded copy (pk/backend/TextureHandle.h); null until it sets one.
    mutable void* handle = nullptr;
    /// Whether the decode-ahead listener was told the picture will be drawn (TextureCache::prefetch).
    mutable bool prefetched = false;
    /// Which texels the decoded copy has wholly opaque; none known until the backend sets them.
    mutable OpaqueTexels opaque;
};

} // namespace pk
