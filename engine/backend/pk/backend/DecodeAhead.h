#pragma once
// Decoding ahead of the first draw. A drawing backend that can decode images off the main thread
// asks to hear of every texture that is about to be drawn (TextureCache::prefetch): an image as it
// is added (its font, particle file or sprite was loaded), a sprite sheet's picture once a sprite
// shows one of its frames. Either comes well before the first draw, and the decode runs in
// between. Main thread only.

#include <pk/render/Texture.h>

#include <functional>

namespace pk {

/// Replaces the listener (empty: none). A new listener first hears of the textures already asked for.
void setDecodeAhead(std::function<void(const Texture&)> listener);

} // namespace pk
