#pragma once
// Draws a frame's draw list through an SDL_Renderer with SDL_RenderGeometry. Runs of quads that
// share a texture and a blend mode go out as one call; vertex buffers are reused across frames.
// Textures are decoded (SDL2_image: PNG, JPEG, TIFF) and uploaded once: on first use, or ahead of
// it from the decoder's workers.

#include <pk/backend/Viewport.h>
#include <pk/sdl/ImageDecoder.h>

#include <pk/base/Ref.h>
#include <pk/render/DrawList.h>

#include <SDL.h>

#include <vector>

namespace pk {

class DrawListRenderer {
public:
    /// The renderer is not owned and must outlive this object. One DrawListRenderer at a time
    /// keeps its textures in their `TextureHandle`; destroying it frees them and clears the handles.
    /// The decoder (may be null: decodes on first use, on this thread) is not owned either.
    explicit DrawListRenderer(SDL_Renderer* renderer, ImageDecoder* decoder = nullptr);
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    /// Draws onto the current render target from quad `from` on (the caller knows those before it
    /// hidden); the caller clears and presents.
    void draw(const DrawList& list, const FrameMapping& mapping, size_t from = 0);
    /// Uploads textures the decoder has finished, for up to about `budgetSeconds`, so that their
    /// first draw finds them ready.
    void uploadAhead(double budgetSeconds);
    /// Number of SDL_RenderGeometry calls made by the last draw (batching shows here).
    int lastBatchCount() const { return batches_; }

private:
    SDL_Texture* textureFor(const Texture* texture);
    SDL_Texture* upload(SDL_Surface* pixels);
    void addQuad(const DrawQuad& quad, const FrameMapping& mapping);
    void flush(SDL_Texture* texture, BlendMode blend);

    SDL_Renderer* renderer_;
    ImageDecoder* decoder_;
    bool takesUploadFormat_;
    std::vector<RefPtr<Texture>> uploaded_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int batches_ = 0;
};

} // namespace pk
