// Backend contract (engine/backend/README.md) kept here, and the test that shows each item:
//  5 quads in design units to pixels, y flipped          DrawListRenderer.SolidQuadsLandWhereDesignUnitsSayWithYUp,
//                                                        DrawListRenderer.PixelsPerUnitScalesTheDesign
//  5 colour with opacity, straight or additive blend     DrawListRenderer.BlendsColourAndOpacity
//  5 a texture decoded once from its path or embedded    DrawListRenderer.TextureFilesAreReadFromTheirPath,
//    bytes and kept in its TextureHandle                 DrawListRenderer.EmbeddedTiffFromAParticleFileDecodes,
//                                                        DrawListRenderer.TexturesMapTheirCoordinatesAndTakeTheColour
//  5 an undecodable image: one line, its quads skipped;  DrawListRenderer.UndecodableTextureIsSkippedAndReportedOnce
//    the handles freed and nulled with the renderer

#include <pk/sdl/DrawListRenderer.h>

#include <pk/backend/PartRedraw.h>
#include <pk/backend/TextureHandle.h>
#include <pk/base/Log.h>

#include <chrono>

#include <algorithm>
#include <cmath>

namespace pk {

namespace {

// Marks a texture whose pixels could not be decoded, so the failure is logged once, not per frame.
char undecodable;

SDL_BlendMode sdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

SDL_Color sdlColor(Color4B color) { return {color.r, color.g, color.b, color.a}; }

constexpr int QUAD_CORNERS = 4;
constexpr int QUAD_INDICES = 6;
// SDL's software renderer rasterises in 32-bit fixed point: a slanted triangle much wider than
// this (around 3000 pixels) overflows and reads outside its texture. Big quads go out in pieces.
constexpr float LARGEST_PIECE = 512;

int piecesAlong(Vec2 a, Vec2 b) {
    const float span = std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    return std::max(1, static_cast<int>(std::ceil(span / LARGEST_PIECE)));
}

bool takesFormat(SDL_Renderer* renderer, Uint32 format) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    return std::find(info.texture_formats, info.texture_formats + info.num_texture_formats, format) !=
           info.texture_formats + info.num_texture_formats;
}

} // namespace

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, ImageDecoder* decoder)
    : renderer_(renderer), decoder_(decoder), takesUploadFormat_(takesFormat(renderer, UPLOAD_FORMAT)) {}

DrawListRenderer::~DrawListRenderer() {
    for (const RefPtr<Texture>& texture : uploaded_) {
        void* handle = TextureHandle::get(*texture);
        if (handle != &undecodable) SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
        TextureHandle::set(*texture, nullptr);
        BackendTexture::of(*texture).opaque = {};
    }
}

SDL_Texture* DrawListRenderer::textureFor(const Texture* texture) {
    if (void* handle = TextureHandle::get(*texture)) {
        return handle == &undecodable ? nullptr : static_cast<SDL_Texture*>(handle);
    }
    uploaded_.emplace_back(const_cast<Texture*>(texture));
    DecodedImage decoded = decoder_ ? decoder_->take(*texture) : decodeImage(*texture);
    SDL_Texture* uploaded = decoded.pixels ? upload(decoded.pixels.get()) : nullptr;
    if (!uploaded) {
        log("%s: cannot decode the image: %s", texture->getPath().c_str(),
            decoded.pixels ? SDL_GetError() : decoded.problem.c_str());
        TextureHandle::set(*texture, &undecodable);
        return nullptr;
    }
    SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
    TextureHandle::set(*texture, uploaded);
    BackendTexture::of(*texture).opaque = std::move(decoded.opaque);
    if (decoder_) decoder_->discard(std::move(decoded.pixels));
    return uploaded;
}

SDL_Texture* DrawListRenderer::upload(SDL_Surface* pixels) {
    // A renderer that takes the decoded layout gets the pixels as they are; SDL's general path
    // would convert every picture to its first format on this thread, several times slower.
    if (!takesUploadFormat_) return SDL_CreateTextureFromSurface(renderer_, pixels);
    SDL_Texture* texture = SDL_CreateTexture(renderer_, UPLOAD_FORMAT, SDL_TEXTUREACCESS_STATIC, pixels->w, pixels->h);
    if (texture && SDL_UpdateTexture(texture, nullptr, pixels->pixels, pixels->pitch) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

void DrawListRenderer::uploadAhead(double budgetSeconds) {
    if (!decoder_) return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budgetSeconds));
    for (const Texture* texture : decoder_->finished()) {
        if (Clock::now() >= until) return;
        textureFor(texture);
    }
}

void DrawListRenderer::draw(const DrawList& list, const FrameMapping& mapping, size_t from) {
    batches_ = 0;
    vertices_.clear();
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    if (clipped) SDL_RenderGetClipRect(renderer_, &clip);
    const Rect part(float(clip.x), float(clip.y), float(clip.w), float(clip.h));
    SDL_Texture* batchTexture = nullptr;
    BlendMode batchBlend = BlendMode::Alpha;
    const std::vector<DrawQuad>& quads = list.quads();
    for (auto quad = quads.begin() + std::ptrdiff_t(std::min(from, quads.size())); quad != quads.end(); ++quad) {
        // A part redrawn draws nothing outside its clip: quads wholly beyond it need not go out.
        if (clipped && outsidePart(*quad, mapping, part)) continue;
        SDL_Texture* texture = quad->texture ? textureFor(quad->texture) : nullptr;
        if (quad->texture && !texture) continue;
        if (!vertices_.empty() && (texture != batchTexture || quad->blend != batchBlend))
            flush(batchTexture, batchBlend);
        batchTexture = texture;
        batchBlend = quad->blend;
        addQuad(*quad, mapping);
    }
    if (!vertices_.empty()) flush(batchTexture, batchBlend);
}

void DrawListRenderer::addQuad(const DrawQuad& quad, const FrameMapping& mapping) {
    Vec2 frame[QUAD_CORNERS];
    for (int corner = 0; corner < QUAD_CORNERS; ++corner) frame[corner] = mapping.toFrame(quad.corners[corner]);
    const int across = std::max(piecesAlong(frame[0], frame[1]), piecesAlong(frame[3], frame[2]));
    const int up = std::max(piecesAlong(frame[0], frame[3]), piecesAlong(frame[1], frame[2]));
    const SDL_Color color = sdlColor(quad.color);
    // Neighbouring pieces compute their shared corners alike, so no seam opens between them.
    auto vertex = [&](int i, int j) {
        const float s = static_cast<float>(i) / static_cast<float>(across),
                    t = static_cast<float>(j) / static_cast<float>(up);
        const Vec2 at = quadPoint(frame, s, t), uv = quadPoint(quad.uv, s, t);
        return SDL_Vertex{{at.x, at.y}, color, {uv.x, uv.y}};
    };
    for (int j = 0; j < up; ++j) {
        for (int i = 0; i < across; ++i) {
            vertices_.insert(vertices_.end(), {vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1)});
        }
    }
}

void DrawListRenderer::flush(SDL_Texture* texture, BlendMode blend) {
    // Untextured geometry takes the renderer's draw blend mode, textured geometry the texture's.
    if (texture) {
        SDL_SetTextureBlendMode(texture, sdlBlend(blend));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(blend));
    }
    const int corners = static_cast<int>(vertices_.size());
    for (int base = static_cast<int>(indices_.size()) / QUAD_INDICES * QUAD_CORNERS; base < corners;
         base += QUAD_CORNERS) {
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), corners, indices_.data(),
                       corners / QUAD_CORNERS * QUAD_INDICES);
    vertices_.clear();
    ++batches_;
}

} // namespace pk
