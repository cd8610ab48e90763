#include <pk/sdl/DrawListRenderer.h>

#include <pk/backend/TextureHandle.h>
#include <pk/base/Log.h>

#include <SDL_image.h>

namespace pk {

namespace {

// Marks a texture whose pixels could not be decoded, so the failure is logged once, not per frame.
char undecodable;

SDL_Surface* decode(const Texture& texture) {
    const std::vector<uint8_t>& bytes = texture.getEmbeddedData();
    if (bytes.empty()) return IMG_Load(texture.getPath().c_str());
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return stream ? IMG_Load_RW(stream, 1) : nullptr;
}

SDL_BlendMode sdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

SDL_Color sdlColor(Color4B color) { return {color.r, color.g, color.b, color.a}; }

constexpr int QUAD_CORNERS = 4;
constexpr int QUAD_INDICES = 6;

} // namespace

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

DrawListRenderer::~DrawListRenderer() {
    for (const RefPtr<Texture>& texture : uploaded_) {
        void* handle = TextureHandle::get(*texture);
        if (handle != &undecodable) SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
        TextureHandle::set(*texture, nullptr);
    }
}

SDL_Texture* DrawListRenderer::textureFor(const Texture* texture) {
    if (void* handle = TextureHandle::get(*texture)) {
        return handle == &undecodable ? nullptr : static_cast<SDL_Texture*>(handle);
    }
    uploaded_.emplace_back(const_cast<Texture*>(texture));
    SDL_Surface* pixels = decode(*texture);
    SDL_Texture* uploaded = pixels ? SDL_CreateTextureFromSurface(renderer_, pixels) : nullptr;
    if (pixels) SDL_FreeSurface(pixels);
    if (!uploaded) {
        log("%s: cannot decode the image: %s", texture->getPath().c_str(), SDL_GetError());
        TextureHandle::set(*texture, &undecodable);
        return nullptr;
    }
    SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
    TextureHandle::set(*texture, uploaded);
    return uploaded;
}

void DrawListRenderer::draw(const DrawList& list, const FrameMapping& mapping) {
    batches_ = 0;
    vertices_.clear();
    const size_t indicesNeeded = list.size() * QUAD_INDICES;
    for (size_t quad = indices_.size() / QUAD_INDICES; indices_.size() < indicesNeeded; ++quad) {
        const int base = static_cast<int>(quad) * QUAD_CORNERS;
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    SDL_Texture* batchTexture = nullptr;
    BlendMode batchBlend = BlendMode::Alpha;
    for (const DrawQuad& quad : list.quads()) {
        SDL_Texture* texture = quad.texture ? textureFor(quad.texture) : nullptr;
        if (quad.texture && !texture) continue;
        if (!vertices_.empty() && (texture != batchTexture || quad.blend != batchBlend)) flush(batchTexture, batchBlend);
        batchTexture = texture;
        batchBlend = quad.blend;
        const SDL_Color color = sdlColor(quad.color);
        for (int corner = 0; corner < QUAD_CORNERS; ++corner) {
            const Vec2 at = mapping.toFrame(quad.corners[corner]);
            vertices_.push_back({{at.x, at.y}, color, {quad.uv[corner].x, quad.uv[corner].y}});
        }
    }
    if (!vertices_.empty()) flush(batchTexture, batchBlend);
}

void DrawListRenderer::flush(SDL_Texture* texture, BlendMode blend) {
    // Untextured geometry takes the renderer's draw blend mode, textured geometry the texture's.
    if (texture) {
        SDL_SetTextureBlendMode(texture, sdlBlend(blend));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(blend));
    }
    const int corners = static_cast<int>(vertices_.size());
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), corners, indices_.data(), corners / QUAD_CORNERS * QUAD_INDICES);
    vertices_.clear();
    ++batches_;
}

} // namespace pk
