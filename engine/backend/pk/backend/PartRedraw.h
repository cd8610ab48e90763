#pragma once
// What a part of the frame redrawn alone must draw: not the quads wholly outside it, nor what an
// opaque quad hides there (under a popup box, the board and the backdrop beneath it are layers of
// pixels that nobody sees).

#include <pk/backend/Viewport.h>
#include <pk/base/Types.h>
#include <pk/render/DrawList.h>

#include <optional>

namespace pk {

/// True when `quad`, drawn with `mapping`, lies wholly beyond one side of `part` (frame pixels,
/// y down). A quad whose corners are not numbers is never taken for outside.
bool outsidePart(const DrawQuad& quad, const FrameMapping& mapping, const Rect& part);

/// Within `part` (pixels of the frame drawn with `mapping`, y down), the index of the topmost
/// quad of `list` that hides every quad beneath it there: upright, over the whole part with a
/// pixel to spare, and opaque in its colour, its blending and every texel its filtering reads
/// (as far as the backend's decode found them: BackendTexture::opaque). None when no quad does.
std::optional<size_t> topCover(const DrawList& list, const FrameMapping& mapping, const Rect& part);

} // namespace pk
