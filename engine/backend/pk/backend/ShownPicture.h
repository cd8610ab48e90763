#pragma once
// What the screen shows now, so a backend draws and presents a frame only when its picture
// differs. The draw list is the whole picture (every node's place, size, turn, colour, opacity,
// frame, text and drawing order ends up in it), so comparing lists misses nothing the scene
// graph changes; what lies outside it (an exposed, resized or moved window) calls `forget`.

#include <pk/backend/Viewport.h>
#include <pk/base/Types.h>
#include <pk/render/DrawList.h>

#include <optional>

namespace pk {

class ShownPicture {
public:
    /// True when `list` is a different picture from the one shown, or the shown one was
    /// forgotten; `list` then counts as shown. False: the screen already shows it.
    bool replaceIfChanged(const DrawList& list);
    /// The screen lost its picture or reshaped it: the next list is drawn whatever it holds.
    void forget() { forgotten_ = true; }
    /// The picture last shown (empty before the first).
    const DrawList& picture() const { return shown_; }
    /// After `replaceIfChanged` said true: whether only part of the picture changed, and then
    /// the design-unit bounds of every quad that differs, before or after. Outside them, the
    /// quads that cover any point are the same, in the same order, so the pixels are too.
    bool changedInPart() const { return inPart_; }
    const Rect& changedBounds() const { return changed_; }
    /// The pixels of a `width` × `height` area drawn with `mapping` (y down from its top left)
    /// that the last change touched, in whole pixels with one of margin, since edges are sampled
    /// and rounded: none when the whole picture must be drawn, an empty one when the change lies
    /// outside the area.
    std::optional<Rect> changedPixels(const FrameMapping& mapping, float width, float height) const;

private:
    DrawList shown_;
    bool forgotten_ = true;
    bool inPart_ = false;
    Rect changed_;
};

} // namespace pk
