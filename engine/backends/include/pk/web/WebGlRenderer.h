#pragma once
// Draws a frame's draw list on the page's canvas through WebGL (the GLES2 API). Runs of quads
// that share a texture and a blend mode go out as one draw call; solid quads use a white pixel,
// so one shader serves both. Textures are decoded and uploaded once, on first use, and kept in
// their TextureHandle; one whose file is still downloading is left out until it arrives.

#include <pk/backend/ShownPicture.h>
#include <pk/backend/Viewport.h>

#include <pk/base/Ref.h>
#include <pk/render/DrawList.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pk {

class WebGlRenderer {
public:
    /// Makes the WebGL context on the canvas; null when the browser gives none.
    static std::unique_ptr<WebGlRenderer> open(const char* canvasSelector);
    ~WebGlRenderer();
    WebGlRenderer(const WebGlRenderer&) = delete;
    WebGlRenderer& operator=(const WebGlRenderer&) = delete;

    /// Clears the drawing buffer to black and draws the list into `box`, the frame's place in it,
    /// when its picture or the buffer's size differs from the last drawn; true when it drew. A
    /// change to part of the picture is drawn inside that part only, over the kept rest. An
    /// animation frame with no WebGL call leaves the canvas showing its last picture.
    bool draw(const DrawList& list, const FrameMapping& mapping, Size frame, Size buffer, const Letterbox& box);
    /// The canvas no longer shows the last picture drawn: the next draw draws whatever it holds.
    void forget() { shown_.forget(); }
    /// Draw calls made by the last draw (batching shows here).
    int lastBatchCount() const { return batches_; }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    /// A part of the picture redrawn alone: its pixels, from the letterbox's corner, and the frame
    /// drawn at the letterbox's size.
    struct Part {
        Rect pixels;
        FrameMapping mapping;
    };
    WebGlRenderer() = default;
    bool buildProgram();
    std::optional<Part> changedPart(const FrameMapping& mapping, Size frame, const Letterbox& box) const;
    void drawQuads(const DrawList& list, const FrameMapping& mapping, size_t from, const Part* part);
    GLuint textureFor(const Texture* texture);
    void flush(GLuint texture, BlendMode blend);

    int context_ = 0;
    GLuint program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, white_ = 0;
    GLint frameSizeUniform_ = -1;
    std::vector<RefPtr<Texture>> uploaded_;
    std::vector<Vertex> vertices_;
    int batches_ = 0;
    ShownPicture shown_;
    Size shownBuffer_;
    bool waitingForPictures_ = false; ///< the last draw left out a picture still downloading
};

} // namespace pk
