#pragma once
// Decoding ahead of the first draw. A drawing backend that can decode images off the main thread
// asks to hear of every texture as it joins the texture cache: a texture is known (its sheet,
// font or particle file was loaded) well before it is first drawn, and the decode can run in
// between. Main thread only.

#include <pk/render/Texture.h>

#include <functional>

namespace pk {

/// Replaces the listener (empty: none). A new listener hears of the textures already cached first.
void setDecodeAhead(std::function<void(const Texture&)> listener);

} // namespace pk
